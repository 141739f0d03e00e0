/*
 * Checks that JoinLayoutProblems puts the non-empty messages in the order link, gaps, count,
 * paper, with one line break added between neighbours and none after the last. With all four
 * empty, found is false and the text is a fixed sentence, so a caller has to go by found and not
 * by an empty text.
 */
#include <gtest/gtest.h>

#include "base/ErrorReporting.h"
#include "services/LayoutCheck.h"

using services::JoinLayoutProblems;

TEST(LayoutCheck, JoinsTheMessagesFoundOneToALine) {
  const QString link = "PDF Link Error: One or more links are not available.";
  // The break at its end is never trimmed: two breaks follow this message before the count
  // message, and its text still ends in one when it stands alone.
  const QString gaps = QString("Front & Back Signature's 'Horizontal Gaps' are not matched") + base::LineBreak();
  const QString count = "Imported PDF Links are not sufficient to make a complete print form!";
  const QString paper = "The Signature is larger than to fit on the Paper";
  const QString br = base::LineBreak();
  const struct {
    QString link, gaps, count, paper;
    bool found;
    QString text;
  } cases[] = {
      {"", "", "", "", false, "No Problems Found"},
      {"", "", count, "", true, count},
      {link, "", count, "", true, link + br + count},
      // The gap message keeps its own line break before the one that joins.
      {link, gaps, count, "", true, link + br + gaps + br + count},
      {"", gaps, "", "", true, gaps},
      // The sheet that does not fit its paper comes last.
      {"", "", "", paper, true, paper},
      {link, "", count, paper, true, link + br + count + br + paper},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const services::LayoutProblems p = JoinLayoutProblems(c.link, c.gaps, c.count, c.paper);
    EXPECT_EQ(p.found, c.found);
    EXPECT_EQ(p.text, c.text);
  }
}
