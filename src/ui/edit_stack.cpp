#include "ui/edit_stack.h"

#include "program/edit_history.h"

namespace pf {

namespace {

// A step of the history: undone and redone by the program, never by the stack.
class HistoryStep : public QUndoCommand {
public:
    void undo() override {}
    void redo() override {}
};

}  // namespace

EditStack::EditStack(EditHistory& history, QObject* parent) : QObject(parent), history_(history), stack_(this) {
    // A step pushed drops the steps undone, as the history has just done.
    added_ = history_.stepAdded.connect([this] { stack_.push(new HistoryStep); });
    moved_ = history_.moved.connect([this] { follow(); });
    clean_ = history_.markedClean.connect([this] { stack_.setClean(); });
    cleared_ = history_.cleared.connect([this] { stack_.clear(); });
    // A history that holds steps already (a window made after the edits).
    for (std::size_t i = 0; i < history_.size(); ++i) stack_.push(new HistoryStep);
    if (const auto clean = history_.cleanAt()) {
        stack_.setIndex(static_cast<int>(*clean));
        stack_.setClean();
    } else {
        stack_.resetClean();
    }
    follow();
}

EditStack::~EditStack() {
    history_.stepAdded.disconnect(added_);
    history_.moved.disconnect(moved_);
    history_.markedClean.disconnect(clean_);
    history_.cleared.disconnect(cleared_);
}

void EditStack::follow() { stack_.setIndex(static_cast<int>(history_.done())); }

}  // namespace pf
