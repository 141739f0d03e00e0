/*
 * Checks how an engine turns errors into messages and into the result of a side, along with two
 * small helpers for matching numbers and converting ink colours. Most tests hand ScriptedEngine a
 * callback that stands in for the imposing of a side, then read the SideResult that DoImpose
 * returns. Errors raised in the callback go through the engine's sink, whose messages the result
 * carries. Each test sets up a ScopedStore and its settings dictionaries before it builds an
 * engine, and a run needs a job snapshot before DoImpose will call the callback.
 */
#include "EngineFixture.h"
#include "engine/GapLists.h"

using namespace engine;

namespace {
using Message = ImpositionRun::Message;
}

TEST(EngineObject, ErrorKindsBecomeMessages) {
  struct Case {
    int type;
    Message expected;  // empty message: nothing shown
    bool fatal;
  };
  // The type is a set of bits. 0x20000000 makes an error fatal whatever else is set, while another
  // bit present picks the wording: 0x02000000 | 0x20000000 still reads "Warning: " but stops the
  // run.
  const Case cases[] = {
      {0x02000000, {"Warning: ", "text", SideResult::Kind::Warning}, false},
      {0x02000000 | 0x20000000, {"Warning: ", "text", SideResult::Kind::Warning}, true},
      {0x04000000, {"", ""}, false},
      {0x08000000, {"Value error: ", "text"}, false},
      {0x10000000, {"TrueType font error!: ", "text"}, false},
      {0x40000000 | 0x20000000, {"File error: text", ""}, true},
      {0x20000000, {"Fatal error: ", "text"}, true},
      {0, {"Error", "text"}, false},
  };
  for (const Case& c : cases) {
    settings::ScopedStore store;
    store->CreateSettingsDictionaries();
    // The error comes while a side is imposed: a fatal one fails the side and
    // stops the run; any other leaves the side as it went.
    enginetest::ScriptedEngine engine([&](MyDynapdfMBS& e, const ImpositionRun&) {
      EXPECT_EQ(e.sink().Event_Error(7, "text", c.type), 0);
      if (c.expected.message.isEmpty()) {
        EXPECT_TRUE(e.sink().messages().isEmpty()) << c.type;
      } else {
        EXPECT_EQ(e.sink().messages().size(), 1) << c.type;
        // EXPECT_EQ does not end the test on a mismatch, so this check keeps the index below off
        // an empty list.
        if (!e.sink().messages().isEmpty()) {
          EXPECT_EQ(e.sink().messages()[0], c.expected) << c.type;
        }
      }
      // The callback reports success even for a fatal type, so the failed result below can come
      // only from the error it raised.
      return true;
    });
    ImpositionRun run = ImpositionRun::preview();
    // An empty snapshot is enough: without one the side fails before the callback runs.
    run.Request.job = std::make_shared<RunSnapshot>();
    const SideResult given = engine.DoImpose(run);
    EXPECT_EQ(given.imposed, !c.fatal) << c.type;
    EXPECT_EQ(given.stopsRun, c.fatal) << c.type;
  }
}

TEST(EngineObject, MessagesAndUtilities) {
  settings::ScopedStore store;
  store->CreateSettingsDictionaries();
  MyDynapdfMBS engine;
  EXPECT_TRUE(engine.sink().messages().isEmpty());
  engine.sink().record("c");
  engine.sink().record("d");
  engine.sink().record("d");  // the same message is kept once
  ASSERT_EQ(engine.sink().takeMessages().size(), 2);
  EXPECT_TRUE(engine.sink().messages().isEmpty());

  // The first argument is an exclusive tolerance: a difference of exactly 0.5 does not match, 0.25
  // does in either order, and a tolerance of 0 rejects even equal values. A NaN matches nothing.
  EXPECT_FALSE(IsValueMatched(0.5, 1.0, 1.5));
  EXPECT_TRUE(IsValueMatched(0.5, 1.0, 1.25));
  EXPECT_TRUE(IsValueMatched(0.5, 1.5, 1.25));
  EXPECT_FALSE(IsValueMatched(0, 2.0, 2.0));
  EXPECT_FALSE(IsValueMatched(1, std::nan(""), 2.0));

  struct Ink {
    int c, m, y, k, tint;
    double cyan, magenta, yellow;
  };
  // Black adds to each of the other inks and the tint scales the result: K 255 at 40 percent gives
  // 0.4 in all three channels. Full ink everywhere stays at 1.
  const Ink inks[] = {
      {255, 0, 0, 0, 100, 1, 0, 0},       {255, 0, 0, 0, 70, 0.7, 0, 0},
      {255, 0, 0, 0, 40, 0.4, 0, 0},      {0, 0, 0, 255, 40, 0.4, 0.4, 0.4},
      {255, 255, 255, 255, 100, 1, 1, 1}, {178, 178, 178, 0, 100, 178 / 255.0, 178 / 255.0, 178 / 255.0},
      {90, 20, 30, 40, 0, 0, 0, 0},       {0, 0, 0, 0, 70, 0, 0, 0},
  };
  for (const Ink& i : inks) {
    const QColor c = MyDynapdfMBS::CMYK_Color_from_Integer(pdf::CMYK(i.c, i.m, i.y, i.k), i.tint);
    // The margin is a little more than one 8-bit step, 1/255 or about 0.0039.
    EXPECT_NEAR(c.redF(), 1 - i.cyan, 0.005) << i.c << " " << i.tint;
    EXPECT_NEAR(c.greenF(), 1 - i.magenta, 0.005);
    EXPECT_NEAR(c.blueF(), 1 - i.yellow, 0.005);
  }
}

TEST(EngineObject, NewEngineAndMemoryMode) {
  settings::ScopedStore store;
  store->CreateSettingsDictionaries();
  MyDynapdfMBS engine;
  EXPECT_FALSE(engine.output().document().HaveOpenDoc());
  EXPECT_TRUE(engine.sink().messages().isEmpty());
}

// The engine imposes only from what its caller read of the job: asked for a
// side without it, it fails the side and says why, and reads nothing itself.
TEST(EngineObject, ASideWithoutTheRunsSnapshotFailsWithAMessage) {
  settings::ScopedStore store;
  store->CreateSettingsDictionaries();
  int calls = 0;
  for (const bool output : {false, true}) {
    ImpositionRun run = output ? ImpositionRun::output(false) : ImpositionRun::preview();
    // It would return true if called, so neither the failure nor the zero count at the end can be
    // its doing.
    enginetest::ScriptedEngine engine([&](MyDynapdfMBS&, const ImpositionRun&) { return ++calls > 0; });
    const SideResult given = engine.DoImpose(run);
    EXPECT_FALSE(given.imposed);
    EXPECT_TRUE(given.failed);
    EXPECT_FALSE(given.stopsRun);
    ASSERT_EQ(given.messages.size(), 1);
    EXPECT_EQ(given.messages[0].message, QStringLiteral("The side could not be imposed."));
    EXPECT_EQ(given.messages[0].explanation, QStringLiteral("It was asked for without what the run read of the job."));
  }
  EXPECT_EQ(calls, 0);
}

TEST(EngineObject, DoImposeRunsTheCoreAndHandsOverItsMessages) {
  settings::ScopedStore store;
  store->CreateSettingsDictionaries();
  int calls = 0;
  ImpositionRun run = ImpositionRun::output(false);
  enginetest::ScriptedEngine engine([&](MyDynapdfMBS& e, const ImpositionRun& r) {
    ++calls;
    // Comparing addresses shows that the callback gets the caller's own run, not a copy.
    EXPECT_EQ(&r, &run);
    // Opens a document so that the later HaveOpenDoc check has something to find dropped.
    e.output().document().CreateNewPDF();
    e.sink().Event_Error(0, "broken", 0x20000000);
    return true;
  });
  // A fatal error fails the side, drops its document and stops the run.
  const SideResult given = engine.DoImpose(enginetest::withJobRequest(run));
  EXPECT_FALSE(given.imposed);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(engine.output().document().HaveOpenDoc());
  EXPECT_TRUE(given.failed);
  EXPECT_TRUE(given.stopsRun);
  ASSERT_EQ(given.messages.size(), 1);
  EXPECT_EQ(given.messages[0].message, "Fatal error: ");
  // Stands in for the message service before ShowSideMessages is called, so that the message is
  // caught here.
  base::FakeMessageService shown;
  ShowSideMessages(given);
  EXPECT_EQ(shown.messages().size(), 1);
}
