#pragma once

#include <optional>
#include <string>

namespace pf {

// What the core needs from the desktop. The Qt program implements it with
// message boxes, window cursors and file dialogs; the batch runner prints to
// stderr; tests use a recording fake.

enum class Icon { None, Warning };

// The windows whose mouse pointer a command turns to the hourglass.
enum class WindowName { MAIN, main_inp, main_memb, main_exe };

// The file dialog components; each keeps and offers its last path. The
// figure window's saves its pictures, apart from the model's and the
// results' paths.
enum class DialogOwner { MAIN, main_exe, figure };

enum class DialogKind { Open, Save };

// A question's buttons: はい, いいえ and, with YesNoCancel, キャンセル.
enum class Question { YesNo, YesNoCancel };
enum class Answer { Yes, No, Cancel };

struct FileDialogSpec {
    DialogKind kind = DialogKind::Open;
    std::string title;       // e.g. "ファイルを開く"
    std::string filter;      // "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|"
    std::string defaultExt;  // appended to a name typed without one: "rix"
};

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int secondsSinceMidnight() const { return hours * 3600 + minutes * 60 + seconds; }
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Shows a message box with the OK button; returns when it is dismissed.
    // The text may run to a second line, the cause under the message
    // ("入力に誤りがあります。" then "節点 2 の 支持 X「2」は 0 でも 1 でもありません。").
    virtual void showMessage(const std::string& text, Icon icon) = 0;
    // The same box with more to read on request: the file and the cause of
    // a failed save ("/home/u/m.rix: 書き込めません（ディスクに空きがありま
    // せん）"). A desktop without room for it shows the text alone.
    virtual void showDetailedMessage(const std::string& text, Icon icon, const std::string& detail) {
        (void)detail;
        showMessage(text, icon);
    }
    virtual void setBusyPointer(WindowName window, bool busy) = 0;
    // The chosen path (UTF-8), or nothing when the user cancelled.
    virtual std::optional<std::string> askFile(DialogOwner owner, const FileDialogSpec& spec) = 0;
    virtual TimeOfDay clock() = 0;
    // Asks a question with the program's title and the buttons given;
    // Escape or closing the box is キャンセル (いいえ when there is none). A
    // desktop that cannot ask (a run without windows) changes nothing.
    virtual Answer ask(const std::string& text, Question buttons) {
        (void)text;
        return buttons == Question::YesNo ? Answer::No : Answer::Cancel;
    }

    // A long command's progress: a label ("計算しています…"), a bar from 0 to
    // total and, where stopping half way leaves nothing half done, a
    // キャンセル button. Each step lets the windows repaint (a command of
    // the largest model would otherwise leave them blank for seconds) and
    // takes no key or click meant for them while the command runs. The Qt
    // desktop shows the box only once the command has taken about 0.3 s. A
    // desktop without windows shows nothing and is never cancelled.
    virtual void beginProgress(const std::string& label, int total, bool cancellable) {
        (void)label, (void)total, (void)cancellable;
    }
    virtual void stepProgress(int done) { (void)done; }
    // The command has come past the point where it can still stop cleanly
    // (a run writing its results): the button goes.
    virtual void endCancelling() {}
    // Whether キャンセル was clicked since beginProgress.
    virtual bool progressCancelled() { return false; }
    virtual void endProgress() {}
};

// A command over fewer rows than this is over well before the 0.3 s after
// which progress is shown (a run of 1,000 rows takes some 30 ms), and asks
// for none: a model of ten nodes runs as it always has.
inline constexpr int kProgressRows = 2000;

// One command's progress, ended however the command ends. Shown only for
// a command over kProgressRows rows or more.
class Progress {
public:
    Progress(Desktop& desktop, const std::string& label, int rows, int total, bool cancellable)
        : desktop_(desktop), shown_(rows >= kProgressRows) {
        if (shown_) desktop_.beginProgress(label, total, cancellable);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() {
        if (shown_) desktop_.endProgress();
    }
    bool shown() const { return shown_; }
    void step(int done) {
        if (shown_) desktop_.stepProgress(done);
    }
    void endCancelling() {
        if (shown_) desktop_.endCancelling();
    }
    bool cancelled() { return shown_ && desktop_.progressCancelled(); }

private:
    Desktop& desktop_;
    bool shown_;
};

}  // namespace pf
