/*
 * Maps a key to an action by tests whose order matters: a running output comes first, then command
 * chords on a selected cell, then the plain keys.
 */
#include "model/PreviewKeys.h"

namespace model {

PreviewKey DecidePreviewKey(qint32 code, bool commandHeld, qint32 selectedItemIndex, bool outputRunning) {
  if (outputRunning) return {PreviewKey::Swallow, true};
  if (code == 0) return {};
  // Index 0 is a valid cell. A delete key with command held ends here as Redisplay.
  if (commandHeld && selectedItemIndex >= 0) {
    const bool arrow = code >= 28 && code <= 31;
    return {arrow ? PreviewKey::Nudge : PreviewKey::Redisplay, true};
  }
  if (code == 127 || code == 8) return {PreviewKey::RefuseDelete, false};
  if (code == 13 || code == 10) return {PreviewKey::MakeOutput, false};
  return {};
}

}  // namespace model
