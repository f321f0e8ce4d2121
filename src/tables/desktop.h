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
};

}  // namespace pf
