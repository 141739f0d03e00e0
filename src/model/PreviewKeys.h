#pragma once

#include <QtGlobal>

namespace model {

// What a key typed in the main window does, by the character code of the
// key: with the command key held and a page cell selected the arrows (28 to
// 31) nudge its page and every key shows the side again; the delete keys (8,
// 127) are refused, as signatures are not deleted by hand; Return and line
// feed (13, 10) make the output. Keys typed while a side is being imposed
// are swallowed.
struct PreviewKey {
  enum Action { None, Swallow, Nudge, Redisplay, RefuseDelete, MakeOutput };
  Action action = None;
  // The window took the key.
  bool consumed = false;
};

PreviewKey DecidePreviewKey(qint32 code, bool commandHeld, qint32 selectedItemIndex, bool imposing);

}  // namespace model
