#pragma once

#include <deque>
#include <functional>

namespace pf {

// A synchronous notification with any number of listeners. Listeners may
// connect or disconnect while it is being raised; a listener connected during
// a raise is first called by the next one.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;
    using Token = std::size_t;

    Token connect(Slot slot) {
        slots_.push_back(std::move(slot));
        return slots_.size() - 1;
    }
    void disconnect(Token token) {
        if (token < slots_.size()) slots_[token] = nullptr;
    }
    void operator()(Args... args) const {
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (slots_[i]) slots_[i](args...);
        }
    }

private:
    // A deque keeps the slot being called in place when another connects.
    std::deque<Slot> slots_;
};

}  // namespace pf
