#pragma once

#include <QString>

namespace base {

// The page-link window.
class LinkWindowHooks {
 public:
  virtual ~LinkWindowHooks() = default;
  virtual void AutoImport(const QString& pdf) { (void)pdf; }
  // Checks that the links fill whole print forms and saves them; True when
  // they were accepted and saved. The caller then checks the saved links
  // (CheckSavedLinks).
  virtual bool OKPressed() { return false; }
  virtual void show() {}
  virtual void close() {}
};

}  // namespace base
