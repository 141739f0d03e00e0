#include "platform/pdf/DeferredRelease.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/pdf/SourceStore.h"

namespace pdf {

namespace {

class ReleaseThread {
 public:
  static ReleaseThread& instance() {
    static ReleaseThread thread;
    return thread;
  }

  void release(std::shared_ptr<void> garbage) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!finished_ && !thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
      }
    }
    if (finished_ || !thread_.joinable()) {
      // No thread to hand it to: freed here, as any small document is.
      lock.unlock();
      garbage.reset();
      return;
    }
    queue_.push_back(std::move(garbage));
    wake_.notify_all();
  }

  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

  void finish() {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      finished_ = true;
      stop_ = true;
      // On the way out freeing is only time: a parsed book of a thousand
      // pages is hundreds of thousands of small objects, and the process
      // ending gives their memory back at once. The document in hand is
      // waited for, since the thread cannot be stopped inside it; nothing
      // queued holds anything but memory and open files to read.
      leaveToExit();
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

  ~ReleaseThread() {
    // Reached only when the program ended without finish(): the statics made
    // after this one (some of them qpdf's own, made on the release thread)
    // are gone already, so nothing more is freed. The document in hand is
    // waited for, since the thread cannot be stopped inside it; what is
    // still queued is left to the end of the process.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
      stop_ = true;
      leaveToExit();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  ReleaseThread() = default;

  // What is queued goes where it is never destroyed, left to the end of
  // the process. The mutex is held.
  void leaveToExit() {
    static auto* left = new std::deque<std::shared_ptr<void>>;
    for (std::shared_ptr<void>& garbage : queue_) left->push_back(std::move(garbage));
    queue_.clear();
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_ && queue_.empty()) return;
      std::shared_ptr<void> garbage = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      garbage.reset();
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<void>> queue_;
  std::thread thread_;
  bool busy_ = false;
  bool stop_ = false;
  // After finish() nothing more goes to the thread.
  bool finished_ = false;
};

}  // namespace

void ReleaseLater(std::shared_ptr<void> garbage) {
  if (garbage) ReleaseThread::instance().release(std::move(garbage));
}

void WaitForReleases() { ReleaseThread::instance().wait(); }

void FinishReleases() {
  // The shared store keeps parsed files for the whole run; they go to the
  // thread now, while qpdf's statics still stand, rather than in the store's
  // own static destructor after them.
  SourceStore::shared().setReadsAhead(false);
  SourceStore::shared().clear();
  ReleaseThread::instance().finish();
}

}  // namespace pdf
