#pragma once

#include <qpdf/InputSource.hh>
#include <string>
#include <vector>

namespace pdf {

// A PDF file as qpdf's parser reads it, through one window of the file held
// in memory. The parser reads a token at a time and jumps between the
// objects of a page and their streams; a stdio file drops its buffer on every
// jump and reads the next few kilobytes again, while a window a quarter of a
// megabyte wide serves most of a page's objects from one read. The file stays
// open for the life of the source, so it can still be read once its name is
// gone.
class BlockFileInput : public InputSource {
 public:
  // Opens `path` for reading; throws std::runtime_error when it cannot.
  explicit BlockFileInput(const std::string& path, size_t window = kDefaultWindow);
  ~BlockFileInput() override;
  BlockFileInput(const BlockFileInput&) = delete;
  BlockFileInput& operator=(const BlockFileInput&) = delete;

  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override { return name_; }
  qpdf_offset_t tell() override { return pos_; }
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override { pos_ = 0; }
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char ch) override;

  static constexpr size_t kDefaultWindow = size_t(1) << 18;

 private:
  // Makes the window hold `offset` (when it lies inside the file); false at
  // the end of the file.
  bool fill(qpdf_offset_t offset);
  size_t readAt(qpdf_offset_t offset, char* buffer, size_t length);

  std::string name_;
  int fd_ = -1;
  qpdf_offset_t size_ = 0;
  qpdf_offset_t pos_ = 0;
  std::vector<char> window_;
  qpdf_offset_t windowStart_ = 0;
  size_t windowLength_ = 0;
};

}  // namespace pdf
