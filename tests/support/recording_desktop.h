#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tables/desktop.h"

namespace pf::test {

// A Desktop that answers file dialogs from a script, reads a scripted clock
// and lists everything it was asked to show, in order.
class RecordingDesktop : public Desktop {
public:
    struct Message {
        std::string text;
        Icon icon;
        bool operator==(const Message&) const = default;
        friend void PrintTo(const Message& m, std::ostream* os) {
            *os << m.text << (m.icon == Icon::Warning ? " (warning)" : "");
        }
    };
    struct PointerChange {
        WindowName window;
        bool busy;
        bool operator==(const PointerChange&) const = default;
    };
    struct DialogRequest {
        DialogOwner owner;
        FileDialogSpec spec;
    };

    void showMessage(const std::string& text, Icon icon) override {
        messages.push_back({text, icon});
        if (onMessage) onMessage(text);
    }
    void showDetailedMessage(const std::string& text, Icon icon, const std::string& detail) override {
        details.resize(messages.size());
        details.push_back(detail);
        showMessage(text, icon);
    }
    void setBusyPointer(WindowName window, bool busy) override {
        pointerChanges.push_back({window, busy});
        busyPointer[static_cast<int>(window)] = busy;
    }
    std::optional<std::string> askFile(DialogOwner owner, const FileDialogSpec& spec) override {
        dialogs.push_back({owner, spec});
        if (dialogAnswers.empty()) return std::nullopt;
        auto answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    TimeOfDay clock() override {
        if (clockReadings.empty()) return {};
        TimeOfDay t = clockReadings.front();
        if (clockReadings.size() > 1) clockReadings.pop_front();
        return t;
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
    bool isBusy(WindowName window) const { return busyPointer[static_cast<int>(window)]; }

    std::vector<Message> messages;
    // The detail shown with each message, "" for none; as long as messages
    // up to the last message that had one.
    std::vector<std::string> details;
    std::vector<PointerChange> pointerChanges;
    std::vector<DialogRequest> dialogs;
    std::deque<std::optional<std::string>> dialogAnswers;  // nullopt = cancel
    std::deque<TimeOfDay> clockReadings;                   // the last one repeats
    std::function<void(const std::string&)> onMessage;     // e.g. to look at state while a box is up
    bool busyPointer[4] = {false, false, false, false};

    // Questions answered from a script, in order; with none scripted the
    // question is dismissed with Escape.
    struct QuestionAsked {
        std::string text;
        Question buttons;
    };
    Answer ask(const std::string& text, Question buttons) override {
        questions.push_back({text, buttons});
        if (onQuestion) onQuestion(text);
        if (answers.empty()) return buttons == Question::YesNo ? Answer::No : Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<QuestionAsked> questions;
    std::deque<Answer> answers;
    std::function<void(const std::string&)> onQuestion;

    // Every progress shown, with its steps; a test clicks キャンセル at a
    // step of its choosing (1 for the first), where the progress has one.
    struct ProgressShown {
        std::string label;
        int total = 0;
        bool cancellable = false;
        std::vector<int> steps;
        int cancellableSteps = 0;  // the steps taken while キャンセル was there
        bool ended = false;
    };
    void beginProgress(const std::string& label, int total, bool cancellable) override {
        progress.push_back({label, total, cancellable, {}, 0, false});
    }
    void stepProgress(int done) override {
        ProgressShown& p = progress.back();
        p.steps.push_back(done);
        if (p.cancellable) ++p.cancellableSteps;
        if (onProgressStep) onProgressStep(done);
    }
    void endCancelling() override { progress.back().cancellable = false; }
    bool progressCancelled() override {
        const ProgressShown& p = progress.back();
        return cancelAtStep > 0 && p.cancellableSteps >= cancelAtStep;
    }
    void endProgress() override { progress.back().ended = true; }
    std::vector<ProgressShown> progress;
    int cancelAtStep = 0;  // 0: never
    std::function<void(int)> onProgressStep;
};

}  // namespace pf::test
