#pragma once

#include <QObject>
#include <QUndoStack>

#include "tables/signal.h"

namespace pf {

class EditHistory;

// The program's edit history as a QUndoStack: one command a step, the
// stack's index where the history's is, its clean index at the save. The
// menu's 元に戻す and やり直し are enabled by it and the title's changed-mark
// follows its clean state.
//
// The history stays the record, below the windows; the stack follows it.
// Its commands hold nothing and do nothing: the program writes the texts
// back (so a test or any other caller of Program::undo moves the stack too),
// and the stack is moved to match.
class EditStack : public QObject {
    Q_OBJECT

public:
    EditStack(EditHistory& history, QObject* parent);
    ~EditStack() override;

    QUndoStack& stack() { return stack_; }

private:
    void follow();

    EditHistory& history_;
    QUndoStack stack_;
    Signal<>::Token added_, moved_, clean_, cleared_;
};

}  // namespace pf
