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
};

}  // namespace pf::test
