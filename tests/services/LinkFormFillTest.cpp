/*
 * Checks how a list of links is filled up with blank rows to suit the print forms, how the linked
 * rows are then judged against whole forms, and that a busy flag is reset after an exception.
 * FillPrintForms changes the list in place and carries the count of rows without its own blank
 * ones in previous from call to call, so repeated fills must be given the same variable.
 */
#include <gtest/gtest.h>

#include "services/LinkFormFill.h"

namespace {

using services::FormFillSettings;
using services::LinkRecord;

QList<LinkRecord> pages(int n) {
  QList<LinkRecord> rows;
  for (int i = 0; i < n; ++i) {
    LinkRecord r;
    r.Name = QStringLiteral("p%1.pdf").arg(i + 1);
    r.PageNumber = i + 1;
    // Switches off the 2nd, 5th, 8th row and so on: 7 of 21, leaving 14. That is under one form of
    // 16, so the three blank rows expected for 21 show that the fill counts the whole list and not
    // just the linked rows.
    r.Linked = i % 3 != 1;  // some switched off
    rows << r;
  }
  return rows;
}

// 4 columns x 2 rows x two sides: 16 pages a form.
FormFillSettings book(int binding) {
  // The fields left alone keep their defaults, under which the fill applies; tests that want no
  // fill change one field at a time.
  FormFillSettings s;
  s.columns = 4;
  s.rows = 2;
  s.signaturePerForm = 1;
  s.bindingMethod = binding;
  return s;
}

TEST(LinkFormFillTest, FillsThePartFormToAMultipleOfFour) {
  struct Case {
    int rows;
    int binding;
    int inserted;
    bool atTop;
    bool lessThanOneForm;
  };
  // 21 rows are one form of 16 and 5 over, and 3 blank rows bring the list to 24. 10 rows are less
  // than a form, so none are added although 10 is no multiple of four. Binding 1 puts the blank
  // rows first instead of last.
  const Case cases[] = {
      {21, 0, 3, false, false}, {21, 1, 3, true, false},  {20, 0, 0, false, false},
      {32, 0, 0, false, false}, {32, 1, 0, false, false}, {10, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, binding " << c.binding);
    QList<LinkRecord> rows = pages(c.rows);
    qint32 previous = -1;
    const services::FormFillOutcome out = services::FillPrintForms(rows, book(c.binding), previous);
    EXPECT_EQ(out.inserted, c.inserted);
    EXPECT_EQ(out.lessThanOneForm, c.lessThanOneForm);
    ASSERT_EQ(rows.size(), c.rows + c.inserted);
    EXPECT_EQ(out.pages, rows.size());  // every row linked, numbered 1..n
    EXPECT_EQ(rows.last().LinkNumber, rows.size());
    // Stays at -1 when the list is less than one form; otherwise it is the count before the blank
    // rows, 21 and not 24.
    EXPECT_EQ(previous, c.lessThanOneForm ? -1 : c.rows);
    if (c.inserted) {
      const int first = c.atTop ? 0 : c.rows;
      for (int i = first; i < first + c.inserted; ++i) {
        EXPECT_TRUE(rows[i].isBlank());
        EXPECT_EQ(rows[i].Comments, "Auto Inserted");
      }
      EXPECT_EQ(rows[c.atTop ? c.inserted : 0].Name, "p1.pdf");
    }
  }
}

// A second fill of the same list gives the same list; a changed list loses
// the earlier blank rows before it gets its own; rows the user inserted stay.
TEST(LinkFormFillTest, RefillsWithoutAccumulating) {
  QList<LinkRecord> rows = pages(21);
  qint32 previous = -1;
  services::FillPrintForms(rows, book(0), previous);
  services::FillPrintForms(rows, book(0), previous);
  EXPECT_EQ(rows.size(), 24);
  // Blank like the fill's own rows but with another comment, so it counts as the user's: 25 rows
  // lose the 3 automatic ones, and the 22 left need 2.
  rows.insert(0, services::BlankLinkRecord("Inserted"));
  services::FillPrintForms(rows, book(0), previous);
  EXPECT_EQ(rows.size(), 24);  // 22 rows of the user, 2 blank rows
  EXPECT_EQ(rows[0].Comments, "Inserted");
  EXPECT_EQ(previous, 22);

  FormFillSettings off = book(0);
  // With filling off, the 2 earlier blank rows are still taken out, and row 1 stays switched off
  // where a fill would have switched it on.
  off.autoFill = false;
  rows[1].Linked = false;
  services::FillPrintForms(rows, off, previous);
  EXPECT_EQ(rows.size(), 22);
  EXPECT_EQ(rows[1].LinkNumber, 0);  // renumbered
  EXPECT_EQ(rows[2].LinkNumber, 2);
}

// No blank rows, and no row switched on, where the fill does not apply; the
// list is renumbered all the same.
TEST(LinkFormFillTest, NoFillForManualImpositionOtherPositionOrNoFormSize) {
  FormFillSettings manual = book(0);
  manual.imposingStyle = 1;
  FormFillSettings middle = book(0);
  middle.breakPosition = 1;
  FormFillSettings zero = book(0);
  zero.columns = 0;
  FormFillSettings negative = book(0);
  negative.rows = -2;
  for (const FormFillSettings& s : {manual, middle, zero, negative}) {
    QList<LinkRecord> rows = pages(21);
    // Sits inside the list and not at an end, and previous starts at -1, yet it is removed: an
    // automatic row goes wherever it stands and without a count from an earlier fill.
    rows.insert(3, services::BlankLinkRecord("Auto Inserted"));
    qint32 previous = -1;
    const services::FormFillOutcome out = services::FillPrintForms(rows, s, previous);
    EXPECT_EQ(out.inserted, 0);
    EXPECT_EQ(rows.size(), 21);
    EXPECT_EQ(rows[1].Linked, false);
    EXPECT_EQ(rows[1].LinkNumber, 0);
    EXPECT_EQ(rows[2].LinkNumber, 2);
  }
}

TEST(LinkFormFillTest, JudgesTheLinkedRowsAgainstWholeForms) {
  services::PrintFormLayout layout;
  layout.columns = 4;
  layout.rows = 2;
  layout.signaturePerForm = 1;
  using V = services::PrintFormVerdict;
  struct Case {
    qint64 linked, all;
    V::Kind kind;
    QString message;
  };
  const QString tooFew = "Imported PDF Links are not sufficient to make a complete print form!";
  const QString excess = "Imported PDF Links are insufficient or excess to make complete print forms!";
  // A form holds 16 pages. With 4 of 5 linked there is a row left to switch on, so the question is
  // about unlinked rows; with 10 of 10 there is none, so it is about too few. 32 of 40 passes,
  // since unlinked rows do not matter once the linked ones make whole forms, and 21 is one form
  // and 5 over.
  const Case cases[] = {
      {0, 0, V::Pass, "No PDF files are available for Output"},
      {0, 5, V::Pass, tooFew},
      {4, 5, V::AskUnlinked, tooFew},
      {10, 10, V::AskTooFew, tooFew},
      {16, 16, V::Pass, ""},
      {32, 40, V::Pass, ""},
      {21, 21, V::Incompatible, excess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.linked << " of " << c.all);
    const V v = services::JudgePrintForms(layout, c.linked, c.all);
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.message, c.message);
  }
  layout.columns = 0;  // no form size: nothing to judge, no division by it
  EXPECT_EQ(services::JudgePrintForms(layout, 7, 7).kind, V::Pass);
  layout.jobType = 1;
  EXPECT_TRUE(services::JudgePrintForms(layout, 7, 7).keepMessage);
}

TEST(LinkFormFillTest, FlagGuardRestoresOnThrow) {
  bool checking = false;
  try {
    services::FlagGuard guard(checking);
    EXPECT_TRUE(checking);
    // Leaves the guard's scope by unwinding, so its destructor has run before the catch block is
    // entered and the flag is false again.
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(checking);
}

}  // namespace
