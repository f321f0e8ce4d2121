#pragma once

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

#include "tables/desktop.h"

class QMessageBox;
class QProgressDialog;
class QString;
class QWidget;

namespace pf {

// The desktop side of the core's Desktop port: message boxes, each window's
// hourglass pointer, the windows' file dialog components and the clock.
class QtDesktop : public Desktop {
public:
    // The title of every message box.
    static const char* const kTitle;

    QtDesktop();
    ~QtDesktop() override;

    // How to find a window by name; null for a window not created yet.
    using WindowLookup = std::function<QWidget*(WindowName)>;
    void setWindowLookup(WindowLookup lookup) { lookup_ = std::move(lookup); }

    // The box showMessage shows: the text, the OK button, the warning icon
    // or none, and the program's title.
    static std::unique_ptr<QMessageBox> messageBox(const std::string& text, Icon icon, QWidget* parent);
    // The width a box needs for its whole title in the window frame's title
    // bar, the frame's icon and buttons beside it.
    static int titleRoom(const QString& title);

    void showMessage(const std::string& text, Icon icon) override;
    // The box with the detail behind its "Show Details..." button.
    void showDetailedMessage(const std::string& text, Icon icon, const std::string& detail) override;
    void setBusyPointer(WindowName window, bool busy) override;
    std::optional<std::string> askFile(DialogOwner owner, const FileDialogSpec& spec) override;
    TimeOfDay clock() override;
    Answer ask(const std::string& text, Question buttons) override;
    // A QProgressDialog over every window (application-modal: the entry
    // windows are windows of their own, and a key typed into a table
    // while a command walks it would be lost or worse), shown once the
    // command has taken 0.3 s. Until then each step lets the windows
    // repaint but holds back keys and clicks, which reach them once the
    // command is over.
    void beginProgress(const std::string& label, int total, bool cancellable) override;
    void stepProgress(int done) override;
    void endCancelling() override;
    bool progressCancelled() override;
    void endProgress() override;
    // The box of the command under way, or null.
    QProgressDialog* progressDialog() const { return progress_.get(); }

    // The box ask shows: the question, はい and いいえ (and キャンセル), the
    // program's title; Escape answers キャンセル, or いいえ without it.
    static std::unique_ptr<QMessageBox> questionBox(const std::string& text, Question buttons, QWidget* parent);

protected:
    // Shows the box and returns when it is dismissed.
    virtual void runMessageBox(QMessageBox& box);
    // Shows the question and returns the button clicked.
    virtual int runQuestionBox(QMessageBox& box);

private:
    QWidget* window(WindowName name) const { return lookup_ ? lookup_(name) : nullptr; }

    WindowLookup lookup_;
    std::unique_ptr<QProgressDialog> progress_;
    QElapsedTimer sinceRepaint_;
};

}  // namespace pf
