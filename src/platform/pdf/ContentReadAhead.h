#pragma once

// Reads a file's page contents ahead of the run that takes the pages.
//
// Judging a page's contents means inflating and lexing every byte of them,
// which costs more than copying the page. A run takes a file's pages near
// one another, so the pages after the one asked for are handed to worker
// threads as soon as their undecoded data is taken from the file; by the
// time the run asks for them they are lexed, and only what they draw and
// name is left to cost on the file's own thread. The workers never touch
// the file: qpdf's objects belong to one thread.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/pdf/RenderCost.h"

namespace pdf {

class ContentReadAhead {
 public:
  ContentReadAhead() = default;
  ContentReadAhead(const ContentReadAhead&) = delete;
  ContentReadAhead& operator=(const ContentReadAhead&) = delete;
  // Waits for the workers still lexing.
  ~ContentReadAhead();

  // Hands the readings of pages (number, reading) to the workers.
  void start(std::vector<std::pair<int, ContentReading>> readings);
  bool has(int page) const { return where_.count(page) > 0; }
  // The page's reading once lexed, waiting for it; none when it was never
  // started. The reading leaves the read-ahead.
  std::optional<ContentReading> take(int page);

 private:
  struct Batch;
  // Pages started and not yet taken: their batch and place in it.
  std::map<int, std::pair<std::shared_ptr<Batch>, size_t>> where_;
};

}  // namespace pdf
