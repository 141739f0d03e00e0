#pragma once

#include <QString>

namespace base {

// The page-link window.
class LinkWindowHooks {
 public:
  virtual ~LinkWindowHooks() = default;
  // Takes every page of the file a new book was just made from; what was
  // wrong with the file (a repair) was told when the book was made, and is
  // not told again.
  virtual void AutoImport(const QString& pdf) { (void)pdf; }
  // Checks that the links fill whole print forms and saves them; True when
  // they were accepted and saved. The caller then checks the saved links
  // (CheckSavedLinks).
  virtual bool OKPressed() { return false; }
  virtual void show() {}
  virtual void close() {}
};

}  // namespace base
