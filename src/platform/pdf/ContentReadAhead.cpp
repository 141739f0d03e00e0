#include "platform/pdf/ContentReadAhead.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace pdf {

struct ContentReadAhead::Batch {
  std::vector<ContentReading> readings;
  // Whoever claims a reading first lexes it: a worker, or the run that
  // wants it before any worker came to it.
  std::unique_ptr<std::atomic<bool>[]> claimed;
  std::vector<char> lexed;  // under `lock`
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::condition_variable done;
  std::vector<std::thread> workers;
  size_t left = 0;  // readings not yet taken

  bool lexIfFree(size_t i) {
    if (claimed[i].exchange(true)) return false;
    RenderCost::lex(readings[i]);
    std::lock_guard<std::mutex> guard(lock);
    lexed[i] = 1;
    done.notify_all();
    return true;
  }
  void work() {
    for (size_t i = next++; i < readings.size(); i = next++) lexIfFree(i);
  }
  void join() {
    for (std::thread& t : workers)
      if (t.joinable()) t.join();
    workers.clear();
  }
  ~Batch() { join(); }
};

ContentReadAhead::~ContentReadAhead() {
  for (auto& [page, place] : where_) place.first->join();
}

void ContentReadAhead::start(std::vector<std::pair<int, ContentReading>> readings) {
  if (readings.empty()) return;
  auto batch = std::make_shared<Batch>();
  batch->claimed = std::make_unique<std::atomic<bool>[]>(readings.size());
  for (auto& [page, reading] : readings) {
    where_[page] = {batch, batch->readings.size()};
    batch->readings.push_back(std::move(reading));
  }
  batch->lexed.assign(batch->readings.size(), 0);
  batch->left = batch->readings.size();
  // A few workers keep ahead of a run: a page's contents are lexed in well
  // under a millisecond, and the run copies pages on its own thread.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t wanted = std::min<size_t>(std::min(cores, 4u), (batch->readings.size() + 7) / 8);
  try {
    for (size_t t = 0; t < wanted; ++t) batch->workers.emplace_back([b = batch.get()] { b->work(); });
  } catch (const std::system_error&) {
    // No thread to be had: what no worker lexes is lexed when it is taken.
  }
}

std::optional<ContentReading> ContentReadAhead::take(int page) {
  const auto it = where_.find(page);
  if (it == where_.end()) return std::nullopt;
  const auto [batch, index] = it->second;
  where_.erase(it);
  if (!batch->lexIfFree(index)) {
    std::unique_lock<std::mutex> held(batch->lock);
    batch->done.wait(held, [&] { return batch->lexed[index] != 0; });
  }
  ContentReading reading = std::move(batch->readings[index]);
  if (--batch->left == 0) batch->join();
  return reading;
}

}  // namespace pdf
