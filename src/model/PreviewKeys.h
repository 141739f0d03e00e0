#pragma once

#include <QtGlobal>

namespace model {

// What a key typed in the main window does, by the character code of the
// key: with the command key held and a page cell selected the arrows (28 to
// 31) nudge its page and every other key shows the side again; the delete
// keys (8, 127) are refused, as signatures are not deleted by hand; Return
// and line feed (13, 10) make the output. A key without a character (code 0:
// a modifier pressed alone, on its way to a chord) does nothing. A side being
// imposed for the preview takes no key away: a nudge goes into the job at
// once and the side is asked for again, so that no press of a quick run is
// lost. Only while an output run writes its sides are keys swallowed.
struct PreviewKey {
  enum Action { None, Swallow, Nudge, Redisplay, RefuseDelete, MakeOutput };
  Action action = None;
  // The window took the key.
  bool consumed = false;
};

PreviewKey DecidePreviewKey(qint32 code, bool commandHeld, qint32 selectedItemIndex, bool outputRunning);

}  // namespace model
