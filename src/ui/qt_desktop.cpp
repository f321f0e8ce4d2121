#include "ui/qt_desktop.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSpacerItem>
#include <QStyle>
#include <QTime>
#include <QWidget>

#include "ui/command_window.h"
#include "ui/common_dialog.h"

namespace pf {

const char* const QtDesktop::kTitle = "平面応力解析";

QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() = default;

int QtDesktop::titleRoom(const QString& title) {
    // The frame draws the title in the title font, often bold; its icon and
    // its buttons (iconify, maximise, close) each take about a title bar's
    // height, with a margin at either end.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int bar = std::max(metrics.height(), QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return metrics.horizontalAdvance(title) + 5 * bar + 2 * metrics.averageCharWidth();
}

namespace {

// A command's progress box. Without キャンセル neither Escape nor the
// window frame's close button ends it: the command goes on regardless,
// and a box gone would leave the windows open to keys mid-command.
class CommandProgress : public QProgressDialog {
public:
    CommandProgress(const QString& label, bool cancellable, int total, QWidget* parent)
        : QProgressDialog(label, cancellable ? QStringLiteral("キャンセル") : QString(), 0, std::max(total, 1), parent),
          cancellable_(cancellable) {
        setWindowTitle(QString::fromUtf8(QtDesktop::kTitle));
        setWindowModality(Qt::ApplicationModal);
        setMinimumDuration(300);
        setAutoClose(false);
        setAutoReset(false);
        if (!cancellable) setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
    void endCancelling() {
        cancellable_ = false;
        setCancelButton(nullptr);
    }
    // Escape is キャンセル where there is one, and nothing where there is not.
    void reject() override {
        if (cancellable_) cancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (cancellable_) {
            QProgressDialog::closeEvent(event);
        } else {
            event->ignore();
        }
    }

private:
    bool cancellable_;
};

// A message box is only as wide as its text, and the window frame cuts a
// title it has no room for (「平面… 解析」 over 入力に誤りがあります。): a row
// of the box's own layout holds it open to the whole title's width. The box
// lays itself out anew when a detail or a check box is added, so the row
// is put in as the box is shown, when its layout is the last one.
class TitleRoom : public QObject {
public:
    explicit TitleRoom(QMessageBox& box) : QObject(&box), box_(box) { box.installEventFilter(this); }

    // Also for a box measured before it is shown.
    void fit() {
        auto* grid = qobject_cast<QGridLayout*>(box_.layout());
        if (!grid) return;
        const int room = QtDesktop::titleRoom(box_.windowTitle());
        for (int i = 0; i < grid->count(); ++i) {
            const QSpacerItem* spacer = grid->itemAt(i)->spacerItem();
            if (spacer && spacer->sizeHint() == QSize(room, 0)) return;
        }
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Show) fit();
        return false;
    }

private:
    QMessageBox& box_;
};

template <class Box>
void makeRoomForTitle(Box& box) {
    (new TitleRoom(box))->fit();
}

}  // namespace

std::unique_ptr<QMessageBox> QtDesktop::messageBox(const std::string& text, Icon icon, QWidget* parent) {
    auto box =
        std::make_unique<QMessageBox>(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                                      QString::fromUtf8(kTitle), QString::fromStdString(text), QMessageBox::Ok, parent);
    makeRoomForTitle(*box);
    return box;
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
    // The figure window asks only from its own command, which it runs as
    // the current command window.
    QWidget* w = owner == DialogOwner::figure
                     ? CommandWindow::current()
                     : window(owner == DialogOwner::MAIN ? WindowName::MAIN : WindowName::main_exe);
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
    makeRoomForTitle(*box);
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

void QtDesktop::beginProgress(const std::string& label, int total, bool cancellable) {
    QWidget* parent = CommandWindow::current();
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = window(WindowName::MAIN);
    progress_ = std::make_unique<CommandProgress>(QString::fromStdString(label), cancellable, total, parent);
    progress_->setValue(0);  // the 0.3 s count from here
    sinceRepaint_.invalidate();
}

void QtDesktop::stepProgress(int done) {
    if (!progress_) return;
    // A repaint of three windows of tables can take 10 ms on a real
    // display: the steps come every few milliseconds, the windows are
    // given the time every 20.
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < 20) return;
    sinceRepaint_.start();
    progress_->setValue(std::clamp(done, 0, progress_->maximum()));
    // The box, once shown, blocks the other windows; before it is, the keys
    // and clicks wait for the command to end. The box is shown by its own
    // timer too, for a step that takes long with the bar standing still.
    QCoreApplication::processEvents(progress_->isVisible() ? QEventLoop::AllEvents
                                                           : QEventLoop::ExcludeUserInputEvents);
}

void QtDesktop::endCancelling() {
    if (progress_) static_cast<CommandProgress&>(*progress_).endCancelling();
}

bool QtDesktop::progressCancelled() { return progress_ && progress_->wasCanceled(); }

void QtDesktop::endProgress() { progress_.reset(); }

TimeOfDay QtDesktop::clock() {
    const QTime now = QTime::currentTime();
    return {now.hour(), now.minute(), now.second()};
}

}  // namespace pf
