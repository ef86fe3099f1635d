#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, Scaled, Real, Frame };

// A timed sequence: a coroutine owned by the engine's scheduler once started.
// Inside, `co_await wait(s)`, `co_await waitReal(s)` or `co_await nextFrame()`.
class Sequence {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double waitUntil = 0;
    int64_t waitFrame = 0;
    double waitSeconds = 0;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

struct SequenceWait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().waitKind = kind;
    h.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Scaled seconds: stands still at time scale 0.
inline SequenceWait wait(double seconds) { return {WaitKind::Scaled, seconds}; }
// Real seconds: runs on whatever the time scale.
inline SequenceWait waitReal(double seconds) { return {WaitKind::Real, seconds}; }
inline SequenceWait nextFrame() { return {WaitKind::Frame, 0}; }

}  // namespace engine
