#pragma once

#include <stdexcept>

namespace pdf {

// An image that cannot be read or written (a file error; a full disk, said
// apart so that a run can stop at it) or that the layer will not take (a
// value error: an unsupported kind or a size beyond the limits).
class ImageError : public std::runtime_error {
 public:
  enum class Kind { File, Value, DiskFull };
  ImageError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace pdf
