#pragma once
// Resumable tasks: C++20 coroutines owned by a component and resumed by the runtime.
//
//   qv::Task Box::blink(int times) {            // inputs are parameters, never lambda captures
//     for (int i = 0; i < times; ++i) co_await qv::wait_seconds(0.5);
//   }
//   start_task("blink", blink(3));
//
// A task runs at once up to its first co_await. Waits count game time (they follow the time
// scale, so a scale of 0 holds them). A task ends when it returns, when it is stopped, or when
// its object is removed at the end of a frame. Never write a capturing lambda inside a co_await
// expression: g++ 12 miscompiles it. Bind it to a local first, or pass values as parameters.

#include <coroutine>
#include <exception>
#include <utility>

namespace qv {

struct TaskRecord;

enum class WaitKind { none, seconds, realtime_seconds, next_frame, next_physics_step };

class Task {
 public:
  struct promise_type {
    TaskRecord* record = nullptr;  // set by the scheduler before the first resume
    std::exception_ptr failure;

    Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

// The awaitable every wait uses: it tells the scheduler what the task waits for.
struct TaskWait {
  WaitKind kind = WaitKind::none;
  double seconds = 0.0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the task phase of the first frame at least `seconds` of game time later, and never
// in the frame it was asked in.
inline TaskWait wait_seconds(double seconds) { return {WaitKind::seconds, seconds}; }
// Like wait_seconds but counts unscaled time: it runs on while the time scale is 0.
inline TaskWait wait_realtime_seconds(double seconds) { return {WaitKind::realtime_seconds, seconds}; }
// Resumes in the task phase of the next frame.
inline TaskWait next_frame() { return {WaitKind::next_frame, 0.0}; }
// Resumes right after the next physics step (after its contacts were dispatched).
inline TaskWait next_physics_step() { return {WaitKind::next_physics_step, 0.0}; }

}  // namespace qv
