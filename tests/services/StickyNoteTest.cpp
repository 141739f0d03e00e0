#include <gtest/gtest.h>

#include "services/StickyNote.h"

namespace {

TEST(StickyNote, TheStoredPlaceIsUsedOnlyWhereAScreenShowsIt) {
  const QRect main(0, 25, 1440, 875);
  const QRect second(1440, 0, 1920, 1080);
  const QSize size(243, 149);
  const QPoint fallback(1440 - 30 - 243, 75);
  struct Case {
    int left, top;
    QPoint expected;
  };
  const Case cases[] = {
      {0, 300, fallback},        // no stored place
      {200, 300, {200, 300}},    // on the main screen
      {2000, 500, {2000, 500}},  // on the second screen
      {5000, 300, fallback},     // right of every screen
      {200, -400, fallback},     // above every screen
      {-230, 300, fallback},     // only a sliver left on screen
      {100, 950, fallback},      // below the main screen, left of the second
  };
  for (const Case& c : cases) {
    services::StickyNote note;
    note.left = c.left;
    note.top = c.top;
    EXPECT_EQ(services::StickyNotePlace(note, size, main, {main, second}), c.expected) << c.left << "," << c.top;
  }
}

}  // namespace
