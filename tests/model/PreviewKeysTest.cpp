/*
 * Runs DecidePreviewKey over a table of key codes and program states, checking both the action it
 * picks and whether the key counts as consumed. The rows also fix the precedence: a running output
 * comes before all else, and a selection changes what the same command key does.
 */
#include <gtest/gtest.h>

#include "model/PreviewKeys.h"

using model::DecidePreviewKey;
using model::PreviewKey;

TEST(PreviewKeys, TheKeyTable) {
  const struct {
    const char* what;
    int code;
    bool command;
    // Zero is a real selection and -1 stands for none. Code 127 with command shows the difference:
    // selected 0 gives Redisplay and is consumed, selected -1 gives RefuseDelete and is not.
    int selected;
    bool outputRunning;
    PreviewKey::Action action;
    bool consumed;
  } cases[] = {
      {"command + down nudges the selected page", 31, true, 2, false, PreviewKey::Nudge, true},
      {"command + left", 28, true, 0, false, PreviewKey::Nudge, true},
      {"command + any other key shows the side again", 'a', true, 0, false, PreviewKey::Redisplay, true},
      {"command + delete with a selection is taken the same way", 127, true, 0, false, PreviewKey::Redisplay, true},
      {"command + arrow without a selection does nothing", 31, true, -1, false, PreviewKey::None, false},
      {"backspace is refused", 8, false, -1, false, PreviewKey::RefuseDelete, false},
      {"forward delete is refused", 127, true, -1, false, PreviewKey::RefuseDelete, false},
      {"Return makes the output", 13, false, -1, false, PreviewKey::MakeOutput, false},
      {"line feed makes the output", 10, false, 3, false, PreviewKey::MakeOutput, false},
      {"an arrow alone is left to others", 30, false, 3, false, PreviewKey::None, false},
      {"a modifier pressed alone does nothing", 0, true, 2, false, PreviewKey::None, false},
      {"nor without the command key", 0, false, -1, false, PreviewKey::None, false},
      {"while an output run writes its sides every key is swallowed", 13, false, -1, true, PreviewKey::Swallow, true},
      {"even a nudge", 31, true, 1, true, PreviewKey::Swallow, true},
  };
  for (const auto& c : cases) {
    // Adds the row's description to a failure message, since the expectations below are shared by
    // the whole table.
    SCOPED_TRACE(c.what);
    const PreviewKey key = DecidePreviewKey(c.code, c.command, c.selected, c.outputRunning);
    EXPECT_EQ(key.action, c.action);
    EXPECT_EQ(key.consumed, c.consumed);
  }
}
