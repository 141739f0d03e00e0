#include <gtest/gtest.h>

#include "services/LinkChecks.h"

using namespace services;

TEST(LinkChecks, CountArithmetic) {
  const QString none;
  const QString notSufficient = QStringLiteral("Imported PDF Links are not sufficient to make a complete print form!");
  const QString notWhole =
      QStringLiteral("Imported PDF Links are insufficient or excess to make complete print forms!");
  struct Case {
    PrintFormLayout layout;
    qint64 linked;
    QString expected;
  } cases[] = {
      // A book of 4 columns, 2 rows, front and back: 16 pages per form.
      {{0, 0, 4, 2, 1, 0}, 10, notSufficient},
      {{0, 0, 4, 2, 1, 0}, 16, none},
      {{0, 0, 4, 2, 1, 0}, 32, none},
      {{0, 0, 4, 2, 1, 0}, 24, notWhole},
      {{0, 0, 4, 2, 0, 0}, 24, none},  // one side: 8 per form
      // Brochures and cut & stack are not checked.
      {{1, 0, 4, 2, 1, 0}, 10, none},
      {{2, 0, 4, 2, 1, 0}, 3, none},
      // Manual imposition: the user's links per form.
      {{0, 1, 4, 2, 1, 10}, 25, notWhole},
      {{0, 1, 4, 2, 1, 10}, 30, none},
      {{0, 1, 4, 2, 1, 10}, 9, notSufficient},
      // Links per form the sides cannot share round up to whole pages a side,
      // and no figure at all means one page a side.
      {{0, 1, 4, 2, 1, 5}, 12, none},
      {{0, 1, 4, 2, 1, 5}, 10, notWhole},
      {{0, 1, 0, 0, 0, 0}, 0, notSufficient},
      {{0, 1, 0, 0, 0, 0}, 1, none},
      // Values from a damaged job: no overflow, a plain verdict.
      {{0, 0, 2147483647, 2147483647, 1, 0}, 100, notSufficient},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinkCountVerdict(c.layout, c.linked), c.expected)
        << c.layout.jobType << "/" << c.layout.imposingStyle << " " << c.linked;
}
