/*
 * Serves a PDF file to qpdf's parser from one in-memory window over an open descriptor. A seek
 * only moves the logical position; the file is touched when a read or a line-end search needs
 * bytes outside the window, and fill then loads the window around that offset. Reads at least as
 * long as the window bypass it and leave its contents alone. All file reads use pread with
 * explicit offsets, so the descriptor's own position plays no part.
 */
#include "platform/pdf/PdfFileInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pdf {

namespace {

// Windows start on a page boundary, so that the parser stepping back a few
// bytes before the object it reads finds them in the window.
constexpr qpdf_offset_t kAlign = 4096;

std::runtime_error systemError(const std::string& what, const std::string& name) {
  return std::runtime_error(what + " " + name + ": " + std::strerror(errno));
}

}  // namespace

BlockFileInput::BlockFileInput(const std::string& path, size_t window) : name_(path), window_(window) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw systemError("cannot open", path);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // The error is built before the close, which may change errno. Closing by hand is necessary
    // because the destructor does not run when a constructor throws.
    const std::runtime_error e = systemError("cannot read", path);
    ::close(fd_);
    throw e;
  }
  // Taken once: fill and SEEK_END go by this size even if the file grows later.
  size_ = qpdf_offset_t(st.st_size);
}

BlockFileInput::~BlockFileInput() {
  if (fd_ >= 0) ::close(fd_);
}

void BlockFileInput::seek(qpdf_offset_t offset, int whence) {
  qpdf_offset_t to = offset;
  if (whence == SEEK_CUR)
    to = pos_ + offset;
  else if (whence == SEEK_END)
    to = size_ + offset;
  // Only a negative target is refused, with the position unchanged. One past the end is allowed,
  // and reads there return 0 bytes.
  if (to < 0) throw std::runtime_error(name_ + ": seek before the start of the file");
  pos_ = to;
}

void BlockFileInput::unreadCh(char) {
  if (pos_ > 0) --pos_;
}

bool BlockFileInput::fill(qpdf_offset_t offset) {
  if (offset >= size_) return false;
  // Offset 10000 gives 10000 % 4096 = 1808 and a start of 8192. The cap of half a window keeps the
  // offset inside a small one: with 1000 bytes the start is 9500.
  const qpdf_offset_t start = offset - std::min(offset % kAlign, qpdf_offset_t(window_.size() / 2));
  size_t got = 0;
  while (got < window_.size()) {
    const ssize_t n = ::pread(fd_, window_.data() + got, window_.size() - got, off_t(start + qpdf_offset_t(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The buffer may be partly overwritten by now, so the old window must no longer count as
      // valid.
      windowLength_ = 0;
      throw systemError("cannot read", name_);
    }
    if (n == 0) break;
    got += size_t(n);
  }
  windowStart_ = start;
  windowLength_ = got;
  // False if the file has shrunk since it was opened and ends before the offset.
  return offset < windowStart_ + qpdf_offset_t(windowLength_);
}

size_t BlockFileInput::readAt(qpdf_offset_t offset, char* buffer, size_t length) {
  size_t done = 0;
  if (length >= window_.size()) {
    // Stream data larger than the window goes straight to the caller.
    while (done < length) {
      const ssize_t n = ::pread(fd_, buffer + done, length - done, off_t(offset + qpdf_offset_t(done)));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw systemError("cannot read", name_);
      if (n == 0) break;
      done += size_t(n);
    }
    return done;
  }
  while (done < length) {
    const qpdf_offset_t at = offset + qpdf_offset_t(done);
    const bool inside = at >= windowStart_ && at < windowStart_ + qpdf_offset_t(windowLength_);
    if (!inside && !fill(at)) break;
    const size_t from = size_t(at - windowStart_);
    // A read may cross windows: with 40 bytes left of 100 wanted, it copies 40, refills and copies
    // 60.
    const size_t n = std::min(length - done, windowLength_ - from);
    std::memcpy(buffer + done, window_.data() + from, n);
    done += n;
  }
  return done;
}

size_t BlockFileInput::read(char* buffer, size_t length) {
  last_offset = pos_;
  const size_t n = readAt(pos_, buffer, length);
  pos_ += qpdf_offset_t(n);
  return n;
}

qpdf_offset_t BlockFileInput::findAndSkipNextEOL() {
  // The offset of the next line end; the position moves past it and any
  // line-end characters that follow. At the end of the file, both are the
  // end.
  qpdf_offset_t result = -1;
  while (pos_ < size_) {
    const bool inside = pos_ >= windowStart_ && pos_ < windowStart_ + qpdf_offset_t(windowLength_);
    if (!inside && !fill(pos_)) break;
    const char* begin = window_.data() + (pos_ - windowStart_);
    const char* end = window_.data() + windowLength_;
    const char* p = begin;
    if (result < 0) {
      while (p < end && *p != '\r' && *p != '\n') ++p;
      // No line end in this window, so the search goes on in the next one.
      if (p == end) {
        pos_ += qpdf_offset_t(p - begin);
        continue;
      }
      result = pos_ + qpdf_offset_t(p - begin);
    }
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
    pos_ += qpdf_offset_t(p - begin);
    // Stopping short of the window's end means an ordinary character follows. Otherwise the run
    // may continue, as when "\r" is the last byte and "\n" opens the next window.
    if (p < end) break;
  }
  if (result < 0) result = pos_;
  last_offset = pos_;
  return result;
}

}  // namespace pdf
