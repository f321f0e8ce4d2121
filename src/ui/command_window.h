#pragma once

class QWidget;

namespace pf {

// The window whose command is running, for as long as it runs. A command's
// messages belong to it: after 結果出力 is cancelled the failure message
// stands over the results window, not over whichever window the window
// manager happened to activate when the file dialog closed.
class CommandWindow {
public:
    explicit CommandWindow(QWidget* window) : previous_(current_) { current_ = window; }
    ~CommandWindow() { current_ = previous_; }
    CommandWindow(const CommandWindow&) = delete;
    CommandWindow& operator=(const CommandWindow&) = delete;

    // Null while no command runs.
    static QWidget* current() { return current_; }

private:
    QWidget* previous_;
    static inline QWidget* current_ = nullptr;
};

}  // namespace pf
