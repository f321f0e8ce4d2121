#include "ui/qt_desktop.h"

#include <QApplication>
#include <QMessageBox>
#include <QTime>
#include <QWidget>

#include "ui/command_window.h"
#include "ui/common_dialog.h"

namespace pf {

const char* const QtDesktop::kTitle = "平面応力解析";

std::unique_ptr<QMessageBox> QtDesktop::messageBox(const std::string& text, Icon icon, QWidget* parent) {
    return std::make_unique<QMessageBox>(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                                         QString::fromUtf8(kTitle), QString::fromStdString(text), QMessageBox::Ok,
                                         parent);
}

void QtDesktop::showMessage(const std::string& text, Icon icon) { showDetailedMessage(text, icon, {}); }

void QtDesktop::showDetailedMessage(const std::string& text, Icon icon, const std::string& detail) {
    QWidget* parent = CommandWindow::current();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = window(WindowName::MAIN);
    const auto box = messageBox(text, icon, parent);
    if (!detail.empty()) box->setDetailedText(QString::fromStdString(detail));
    runMessageBox(*box);
}

void QtDesktop::runMessageBox(QMessageBox& box) { box.exec(); }

void QtDesktop::setBusyPointer(WindowName name, bool busy) {
    QWidget* w = window(name);
    if (!w) return;
    if (busy) {
        w->setCursor(Qt::WaitCursor);
    } else {
        w->unsetCursor();
    }
}

std::optional<std::string> QtDesktop::askFile(DialogOwner owner, const FileDialogSpec& spec) {
    QWidget* w = window(owner == DialogOwner::MAIN ? WindowName::MAIN : WindowName::main_exe);
    CommonDialog* dialog = w ? w->findChild<CommonDialog*>(QStringLiteral("CommonDialog1")) : nullptr;
    if (!dialog) return std::nullopt;
    const std::optional<QString> path = dialog->ask(spec);
    if (!path) return std::nullopt;
    return path->toStdString();
}

std::unique_ptr<QMessageBox> QtDesktop::questionBox(const std::string& text, Question buttons, QWidget* parent) {
    const QMessageBox::StandardButtons choices = buttons == Question::YesNoCancel
                                                     ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                                     : QMessageBox::Yes | QMessageBox::No;
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QString::fromUtf8(kTitle),
                                             QString::fromStdString(text), choices, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(buttons == Question::YesNoCancel ? QMessageBox::Cancel : QMessageBox::No);
    return box;
}

Answer QtDesktop::ask(const std::string& text, Question buttons) {
    QWidget* parent = CommandWindow::current();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = window(WindowName::MAIN);
    const auto box = questionBox(text, buttons, parent);
    switch (runQuestionBox(*box)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return buttons == Question::YesNoCancel ? Answer::Cancel : Answer::No;
    }
}

int QtDesktop::runQuestionBox(QMessageBox& box) { return box.exec(); }

TimeOfDay QtDesktop::clock() {
    const QTime now = QTime::currentTime();
    return {now.hour(), now.minute(), now.second()};
}

}  // namespace pf
