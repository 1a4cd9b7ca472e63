#pragma once
// Timed sequences as C++20 coroutines:
//
//   Sequence Blink() { for (;;) { light.toggle(); co_await WaitSeconds{0.5f}; } }
//   startSequence(Blink());
//
// A sequence starts at once, runs to its first wait, and is resumed by the
// engine's scheduler after the frame's per-frame hooks. It ends with its
// object (removal or deactivation) or through stopSequences().
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, Scaled, Unscaled, Frame };

struct Sequence {
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;
        long wakeFrame = 0;
        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle) handle.destroy();
    }
    Handle release() { return std::exchange(handle, {}); }

    Handle handle;
};

namespace detail {
double scaledNow();
double unscaledNow();
long frameNow();
}  // namespace detail

// Waits this many seconds of scaled time (a pause holds it); zero or less
// waits one frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        if (seconds <= 0) {
            h.promise().wait = WaitKind::Frame;
            h.promise().wakeFrame = detail::frameNow() + 1;
        } else {
            h.promise().wait = WaitKind::Scaled;
            h.promise().wakeAt = detail::scaledNow() + seconds;
        }
    }
    void await_resume() const noexcept {}
};

// Waits real seconds, whatever the time scale.
struct WaitUnscaledSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::Unscaled;
        h.promise().wakeAt = detail::unscaledNow() + seconds;
        if (seconds <= 0) {
            h.promise().wait = WaitKind::Frame;
            h.promise().wakeFrame = detail::frameNow() + 1;
        }
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::Frame;
        h.promise().wakeFrame = detail::frameNow() + 1;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
