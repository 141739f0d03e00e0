#pragma once

#include <QImage>

namespace base {

// The side the preview shows, as far as the layers below the preview need
// it: its picture, which the job's and the recent files' thumbnails are made
// from. The preview session answers while it exists; without one no side is
// on show.
class SideOnShow {
 public:
  virtual ~SideOnShow() = default;
  // The picture of the side on show as it was last displayed (the selected
  // page's box drawn in); null when none is on show.
  virtual QImage documentPicture() const { return QImage(); }

  // The one answering; never null.
  static SideOnShow& current();
  // Installs `side` (null for none); returns what was installed before.
  static SideOnShow* install(SideOnShow* side);
  // Puts `previous` back when `side` is still the one installed; nothing
  // outside every context (the context has gone first).
  static void uninstall(SideOnShow* side, SideOnShow* previous);
};

}  // namespace base
