#pragma once

// A worker's way to have a little work done on the GUI thread (a read of the
// job's database, which only that thread may touch) while the GUI thread
// goes on with its events, without the two ever waiting on each other for
// good: the GUI thread closes the gate before it waits for the worker.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace base {

class GuiThreadGate : public std::enable_shared_from_this<GuiThreadGate> {
 public:
  static std::shared_ptr<GuiThreadGate> make() { return std::shared_ptr<GuiThreadGate>(new GuiThreadGate); }

  // Runs `work` on the application's thread and returns once it has run:
  // at once when called there, through that thread's events from any other.
  // False, with `work` not run, once the gate is closed; a call waiting
  // when it closes returns false too. `work` must keep what it writes alive
  // itself (a shared value): the caller may have gone when it runs.
  bool call(std::function<void()> work);
  // Wakes every waiting call and refuses the later ones. Call it on the
  // application's thread, before waiting for a worker that may call.
  void close();
  bool closed() const;

 private:
  GuiThreadGate() = default;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool closed_ = false;
};

}  // namespace base
