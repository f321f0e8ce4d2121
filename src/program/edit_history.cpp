#include "program/edit_history.h"

namespace pf {

namespace {

bool isCount(EditedText where) {
    return where == EditedText::NodeCount || where == EditedText::MemberCount || where == EditedText::LoadCount;
}

}  // namespace

bool EditHistory::joinsTop(const TextEdit& edit, unsigned step) const {
    // Only the step on top grows, and never the saved one: the saved model
    // would change under its mark.
    if (done_ == 0 || done_ != steps_.size() || isClean()) return false;
    const Step& top = steps_.back();
    if (step != 0) return top.action == step;
    return typing_ && *typing_ == edit.where && top.action == 0 && top.edits.size() == 1 &&
           top.edits.front().where == edit.where;
}

void EditHistory::record(TextEdit edit, unsigned step) {
    const bool join = joinsTop(edit, step);
    const bool count = step == 0 && isCount(edit.where);
    if (join && count) {
        // One count typed on: the step keeps what the box held before the
        // typing began.
        steps_.back().edits.front().after = std::move(edit.after);
        return;
    }
    typing_ = count ? std::optional(edit.where) : std::nullopt;
    if (join) {
        steps_.back().edits.push_back(std::move(edit));
        return;
    }
    if (done_ < steps_.size()) {
        steps_.resize(done_);
        if (clean_ && *clean_ > done_) clean_.reset();
    }
    steps_.push_back({{std::move(edit)}, step});
    ++done_;
    stepAdded();
}

void EditHistory::stepBack() {
    if (!canUndo()) return;
    --done_;
    typing_.reset();
    moved();
}

void EditHistory::stepForward() {
    if (!canRedo()) return;
    ++done_;
    typing_.reset();
    moved();
}

void EditHistory::markClean() {
    clean_ = done_;
    typing_.reset();
    markedClean();
}

void EditHistory::clear() {
    steps_.clear();
    done_ = 0;
    clean_ = 0;
    typing_.reset();
    cleared();
}

}  // namespace pf
