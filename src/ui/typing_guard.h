#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QInputMethodEvent;
class QWidget;

namespace pf {

// One watcher over every edit box of the application (the cell editors, the
// count boxes, the calculator's boxes, the file dialogs' name field):
//
// - A key held with Alt, Ctrl or Meta never types its letter: Alt+M in the
//   node count turned "9" into "9m". Alt+letter opens the main window's menu
//   with that mnemonic from any window without a menu bar of its own (the
//   entry windows, the results window), as it does in the main window.
// - Ctrl+Z, Ctrl+Y, Ctrl+S and Ctrl+Shift+S belong to the application's
//   commands: an edit box does not take them for its own undo.
// - Japanese input: a composition open when the focus leaves a box is
//   committed once, in that box; the copy the input method sends late,
//   after an empty event and addressed to whatever has the focus by then,
//   is dropped. A composition cancelled with Escape stays cancelled: the
//   input method commits the cancelled text when the focus next moves (a
//   stored "柱" became "は", "model.rix" was saved as "model.rixｍ"), and
//   that commit is dropped.
class TypingGuard : public QObject {
    Q_OBJECT

public:
    // Installed on the application the first time it is asked for.
    static TypingGuard& instance();

    // Whether the input method has a composition open in box.
    bool composingIn(const QWidget* box) const { return box && composing_ == box && !open_.isEmpty(); }
    // Ends what the input method has open in box as if the user had
    // confirmed it: the text stays in box, and a late copy of it sent to
    // any box is dropped.
    void settle(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool keyPress(QWidget* widget, QKeyEvent* key);
    bool inputMethod(QWidget* widget, QInputMethodEvent* im);
    bool openMainMenu(QWidget* widget, const QKeyEvent* key);

    QPointer<QWidget> composing_;  // where the open composition is shown
    QString open_;                 // its text
    QPointer<QWidget> committedIn_;
    QString lastCommit_;  // committed there since the last key typed
    QString settled_;     // settled by the program: a late copy of it is dropped
    QString cancelled_;   // cancelled by the user: a commit of it is dropped
};

}  // namespace pf
