#include "ui/typing_guard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

namespace pf {

namespace {

// The application's own commands, which an edit box would otherwise claim
// for its undo, redo or nothing at all.
bool isCommandKey(const QKeyEvent* key) {
    for (const auto standard : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Save, QKeySequence::SaveAs}) {
        if (key->matches(standard)) return true;
    }
    const QKeyCombination combination = key->keyCombination();
    return combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z) ||
           combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S);
}

// Whether a key's text is a character typed rather than a command. On
// Windows AltGr arrives as Ctrl+Alt and types @, € or ł on European
// layouts: that text stays. On X11 AltGr carries neither Ctrl nor Alt, and
// the Japanese keyboard types nothing with Ctrl+Alt, so there every key
// held with Alt, Ctrl or Meta is a command and types nothing.
bool typesText(const QKeyEvent* key) {
    const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::NoModifier) return true;
    static const bool ctrlAltIsAltGr = QGuiApplication::platformName() == QLatin1String("windows");
    return ctrlAltIsAltGr && held == (Qt::ControlModifier | Qt::AltModifier);
}

// The menu bar of the main window: the only one of the application.
QMenuBar* mainMenuBar() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(top);
        if (!window || !window->isVisible()) continue;
        if (auto* bar = qobject_cast<QMenuBar*>(window->menuWidget())) return bar;
    }
    return nullptr;
}

}  // namespace

TypingGuard& TypingGuard::instance() {
    static TypingGuard* guard = [] {
        auto* g = new TypingGuard(qApp);
        qApp->installEventFilter(g);
        return g;
    }();
    return *guard;
}

void TypingGuard::settle(QWidget* box) {
    // The input method, when it still owns the composition, commits it here
    // itself; one that has let it go (the box lost the focus) is told to
    // forget it, and the box keeps the text.
    if (composingIn(box) && box->hasFocus()) QGuiApplication::inputMethod()->commit();
    if (composingIn(box)) {
        const QString text = open_;
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
        if (box->hasFocus()) QGuiApplication::inputMethod()->reset();
        composing_ = nullptr;
        open_.clear();
        settled_ = text;
    } else if (committedIn_ == box && !lastCommit_.isEmpty()) {
        // Committed just before the focus left (by the user, or by the
        // input method asked above): its copy may still come to the next box.
        settled_ = lastCommit_;
    }
    if (committedIn_ == box) lastCommit_.clear();
}

bool TypingGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (auto* widget = qobject_cast<QWidget*>(watched)) return keyPress(widget, static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ShortcutOverride:
            // Refused by the box, the key goes to the application's shortcut.
            if (qobject_cast<QLineEdit*>(watched) && isCommandKey(static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::InputMethod:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                return inputMethod(widget, static_cast<QInputMethodEvent*>(event));
            }
            break;
        case QEvent::FocusAboutToChange:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && (composing_ == widget || committedIn_ == widget)) {
                settle(widget);
            }
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool TypingGuard::keyPress(QWidget* widget, QKeyEvent* key) {
    if (!key->text().isEmpty()) {
        // Typing: whatever the input method committed before was not late.
        lastCommit_.clear();
        settled_.clear();
    }
    if (openMainMenu(widget, key)) return true;
    if (isCommandKey(key) && qobject_cast<QLineEdit*>(widget) && !QApplication::activeModalWidget()) {
        // Left over by the application (its undo has nothing to undo): the
        // box does not undo its own typing instead, which would make the
        // same key mean two things. A dialog's name field keeps its own.
        key->accept();
        return true;
    }
    if (key->text().isEmpty() || typesText(key) || !qobject_cast<QLineEdit*>(widget)) return false;
    // The same key without its text: Ctrl+C still copies, Ctrl+A still
    // selects, but Alt+M types no "m".
    QKeyEvent command(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                      key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count(), key->device());
    QCoreApplication::sendEvent(widget, &command);
    key->accept();
    return true;
}

bool TypingGuard::openMainMenu(QWidget* widget, const QKeyEvent* key) {
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::AltModifier || key->isAutoRepeat()) return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    QMenuBar* bar = mainMenuBar();
    // A window with its own menu bar handles its own mnemonics.
    if (!bar || widget->window() == bar->window()) return false;
    if (auto* window = qobject_cast<QMainWindow*>(widget->window()); window && window->menuWidget()) return false;
    for (QAction* action : bar->actions()) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (mnemonic.isEmpty() || mnemonic[0] != QKeyCombination(Qt::AltModifier, Qt::Key(key->key()))) continue;
        if (!action->isEnabled() || !action->isVisible()) return false;
        QWidget* main = bar->window();
        main->raise();
        main->activateWindow();
        bar->setActiveAction(action);
        return true;
    }
    return false;
}

bool TypingGuard::inputMethod(QWidget* widget, QInputMethodEvent* im) {
    const QString& preedit = im->preeditString();
    const QString& commit = im->commitString();
    if (!preedit.isEmpty()) {
        // A new composition: nothing sent before it is late any more.
        settled_.clear();
        cancelled_.clear();
    }
    if (!commit.isEmpty() && preedit.isEmpty() && im->replacementLength() == 0) {
        if (commit == settled_ || commit == cancelled_) return true;
    }
    if (preedit.isEmpty() && commit.isEmpty()) {
        // An empty event ends the composition shown without committing it:
        // the user cancelled it, unless the program settled it already (then
        // it comes just before the late copy, and changes nothing here).
        if (settled_.isEmpty() && composing_ == widget && !open_.isEmpty()) cancelled_ = open_;
        if (composing_ == widget) open_.clear();
        return false;
    }
    if (!commit.isEmpty()) {
        settled_.clear();
        cancelled_.clear();
        committedIn_ = widget;
        lastCommit_ = commit;
    }
    composing_ = widget;
    open_ = preedit;
    return false;
}

}  // namespace pf
