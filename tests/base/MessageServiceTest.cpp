#include <gtest/gtest.h>

#include "base/AppContext.h"
#include "base/Log.h"
#include "base/MessageService.h"

using namespace base;

// With no window to show them in, messages and questions are logged, and
// every question is declined: a headless run must never take a "yes" that
// nobody gave.
TEST(HeadlessMessages, AreLoggedAndQuestionsDeclined) {
  ScopedContext context;
  ShowMessageWithExplanation(QStringLiteral("Could not save"), QStringLiteral("The disk is full."));
  EXPECT_TRUE(Log::lastEntry().endsWith(QStringLiteral("Message: Could not save (The disk is full.)")))
      << Log::lastEntry().toStdString();

  EXPECT_FALSE(AskConfirmation(QStringLiteral("Remove links?"), QStringLiteral("Cannot be undone.")));
  EXPECT_TRUE(Log::lastEntry().endsWith(QStringLiteral("Message: Remove links? (Cannot be undone.)")));

  EXPECT_EQ(AskWithButtons(QStringLiteral("Save changes?"), QString(), QStringLiteral("Save"),
                           QStringLiteral("Don't Save")),
            0);
  EXPECT_TRUE(Log::lastEntry().endsWith(QStringLiteral("Message: Save changes?")));
}
