/*
 * Checks how a context creates, finds and destroys its parts, and how a slot switches between its
 * own object and an installed one. The small part types record their destruction in a shared list,
 * because they no longer exist when the order is checked.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "base/AppContext.h"

using namespace base;

namespace {
QStringList destroyed;

struct Counter : ContextPart {
  int value = 0;
};
struct Late : ContextPart {
  ~Late() override { destroyed << QStringLiteral("late"); }
};
struct First : ContextPart {
  ~First() override {
    destroyed << QStringLiteral("first");
    // A destructor that asks for a part the closing context does not hold
    // gets a fresh one, which the context destroys in its turn.
    AppContext::current().part<Late>();
  }
};
struct Second : ContextPart {
  ~Second() override { destroyed << QStringLiteral("second"); }
};
struct Widget {
  virtual ~Widget() = default;
  virtual QString name() const { return QStringLiteral("own"); }
};
struct OtherWidget : Widget {
  QString name() const override { return QStringLiteral("installed"); }
};
}  // namespace

TEST(AppContext, PartsAreMadeOnceAndEachScopeHasItsOwn) {
  AppContext::current().part<Counter>().value = 7;
  EXPECT_EQ(AppContext::current().part<Counter>().value, 7);
  {
    ScopedContext inner;
    EXPECT_EQ(&AppContext::current(), &inner.context());
    EXPECT_EQ(AppContext::current().part<Counter>().value, 0);
    AppContext::current().part<Counter>().value = 3;
  }
  EXPECT_EQ(AppContext::current().part<Counter>().value, 7);
  // Unlike part, findPart does not create what it looks for, so asking leaves the context
  // unchanged.
  EXPECT_EQ(AppContext::current().findPart<First>(), nullptr);
}

TEST(AppContext, PartsCloseNewestFirstWhileTheirContextIsCurrent) {
  destroyed.clear();
  AppContext* outer = &AppContext::current();
  {
    ScopedContext inner;
    // Made in the order First, Second, so Second closes first. Late comes into being only inside
    // the destructor of First and is therefore the last to go.
    inner->part<First>();
    inner->part<Second>();
  }
  EXPECT_EQ(destroyed, (QStringList{"second", "first", "late"}));
  EXPECT_EQ(&AppContext::current(), outer);
  EXPECT_EQ(outer->findPart<First>(), nullptr);
  // Had the outer context been current during closing, Late would have been created here.
  EXPECT_EQ(outer->findPart<Late>(), nullptr);
}

TEST(AppContext, SlotsHoldTheirOwnOrAnInstalledObject) {
  ContextSlot<Widget>& slot = AppContext::current().slot<Widget>();
  EXPECT_EQ(slot.get().name(), QStringLiteral("own"));
  OtherWidget other;
  EXPECT_EQ(slot.install(&other), nullptr);
  EXPECT_EQ(AppContext::current().slot<Widget>().get().name(), QStringLiteral("installed"));
  // Install returns the object it replaces. Taking other out again is necessary because the slot
  // outlives this local.
  EXPECT_EQ(slot.install(nullptr), &other);
  EXPECT_EQ(slot.get().name(), QStringLiteral("own"));
}
