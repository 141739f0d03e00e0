// The preview session alone, over a source whose answers the test gives:
// which side is on show, when it changes, and that an answer to a side let
// go of never reaches the preview, whenever it comes.

#include <gtest/gtest.h>

#include <vector>

#include "base/JobState.h"
#include "base/MessageService.h"
#include "base/SideOnShow.h"
#include "engine/DataObjectListClass.h"
#include "output/PreviewSession.h"

namespace {

// Keeps every side asked of it until the test answers; letting a side go
// answers nothing, so an answer can come as late as the test likes.
struct HeldSource : output::PreviewSource {
  std::vector<output::PreviewRequest> held;
  bool imposeSide(engine::ImpositionRun&, int, int, int) override { return false; }
  void requestSide(output::PreviewRequest request) override { held.push_back(std::move(request)); }
  // Answers request `i` with a sheet `width` points wide and one page cell.
  void answer(size_t i, int width) {
    output::PreviewRequest& r = held.at(i);
    r.run->Result.picture = QImage(width, 10, QImage::Format_ARGB32_Premultiplied);
    r.run->Result.picture.fill(Qt::white);
    auto cells = std::make_shared<engine::DataObjectListClass>();
    cells->Cells = {{r.sideSequenceNumber, 0, 0}};
    r.run->Result.cells = cells;
    r.run->Result.infoLabels = {QStringLiteral("Side")};
    r.run->Result.infoValues = {QString::number(r.sideSequenceNumber)};
    r.done(*r.run, true);
  }
  void fail(size_t i, bool engineTried, const QString& why) {
    output::PreviewRequest& r = held.at(i);
    r.run->Result.failed = engineTried;
    if (!why.isEmpty()) r.run->Result.messages << engine::SideResult::Message{why, QString()};
    r.done(*r.run, false);
  }
  QString asked(size_t i) const {
    const output::PreviewRequest& r = held.at(i);
    return QStringLiteral("%1/%2/%3").arg(r.sideSequenceNumber).arg(r.isBackSide).arg(r.signatureNumber);
  }
};

struct Events : output::PreviewSessionObserver {
  QStringList log;
  void sideShown(const output::ShownSide& side, bool anotherSide) override {
    log << QStringLiteral("shown %1/%2/%3 %4%5")
               .arg(side.sideSequence)
               .arg(side.isBack)
               .arg(side.signatureNumber)
               .arg(side.picture.width())
               .arg(anotherSide ? QStringLiteral(" another") : QString());
  }
  void sideCleared() override { log << QStringLiteral("cleared"); }
  void flightEnded() override { log << QStringLiteral("ended"); }
  QStringList take() { return std::exchange(log, {}); }
};

output::SideAsked side(int sequence, int back, int signature) {
  output::SideAsked ask;
  ask.sideSequence = sequence;
  ask.isBack = back;
  ask.signatureNumber = signature;
  ask.showMarks = false;
  ask.canvas = QSize(820, 640);
  return ask;
}

struct PreviewSessionTest : ::testing::Test {
  base::ScopedJobState job;
  base::FakeMessageService messages;
  HeldSource source;
  Events events;
  std::unique_ptr<output::PreviewSession> session = std::make_unique<output::PreviewSession>();
  PreviewSessionTest() {
    job->JobOpen = true;
    session->setSource(&source);
    session->setObserver(&events);
  }
  // The side on show, as what edits the current side takes it.
  QString current() {
    const output::ShownSide* shown = session->shown();
    if (!shown) return QStringLiteral("none");
    return QStringLiteral("%1/%2/%3").arg(shown->sideSequence).arg(shown->isBack).arg(shown->signatureNumber);
  }
  int shownWidth() const { return session->shown() ? session->shown()->picture.width() : -1; }
};

TEST_F(PreviewSessionTest, ASideIsOnShowFromTheMomentItLandsAndOnlyTheNewestAskedForLands) {
  session->request(side(1, 0, 1));
  ASSERT_EQ(source.held.size(), 1u);
  EXPECT_TRUE(session->inFlight());
  EXPECT_EQ(session->shown(), nullptr);
  EXPECT_FALSE(source.held[0].run->ShowMarksFlag) << "asked as it is viewed";
  EXPECT_EQ(source.held[0].run->PreviewCanvasWidth, 820);

  source.answer(0, 100);
  EXPECT_FALSE(session->inFlight());
  EXPECT_EQ(events.take(), (QStringList{"shown 1/0/1 100 another", "ended"}));
  ASSERT_NE(session->shown(), nullptr);
  EXPECT_EQ(session->shown()->cells->Cells.front().PageLinkID, 1) << "the picks are the side's own";
  EXPECT_EQ(session->shown()->infoValues, QStringList{"1"});
  EXPECT_EQ(current(), "1/0/1");
  EXPECT_EQ(base::SideOnShow::current().documentPicture().width(), 100);

  // The back asked for: until it lands the front is on show.
  session->request(side(2, 1, 1));
  EXPECT_EQ(current(), "1/0/1");
  EXPECT_EQ(shownWidth(), 100);
  // Two more asked for meanwhile: only the newest is asked for next.
  session->request(side(3, 0, 2));
  session->request(side(4, 1, 2));
  EXPECT_EQ(source.held.size(), 2u);
  source.answer(1, 200);
  EXPECT_EQ(shownWidth(), 100) << "a side asked for again meanwhile lands unseen";
  EXPECT_EQ(current(), "1/0/1");
  ASSERT_EQ(source.held.size(), 3u);
  EXPECT_EQ(source.asked(2), "4/1/2");
  EXPECT_TRUE(events.take().isEmpty());
  source.answer(2, 400);
  EXPECT_EQ(events.take(), (QStringList{"shown 4/1/2 400 another", "ended"}));
  EXPECT_EQ(current(), "4/1/2");

  // The same side again keeps its selection.
  session->request(side(4, 1, 2));
  source.answer(3, 410);
  EXPECT_EQ(events.take(), (QStringList{"shown 4/1/2 410", "ended"}));
}

// An answer for a side let go of comes after the next side was asked for:
// it is never shown, neither over the side on show nor as the side in
// flight, and a second answer to a side that has landed changes nothing.
TEST_F(PreviewSessionTest, ALateAnswerForASideLetGoOfIsNeverShown) {
  session->request(side(1, 0, 1));
  source.answer(0, 100);
  events.take();

  session->request(side(2, 1, 1));
  EXPECT_TRUE(session->settle());
  EXPECT_FALSE(session->inFlight());
  session->request(side(3, 0, 2));
  ASSERT_EQ(source.held.size(), 3u);
  source.answer(1, 200);
  EXPECT_EQ(shownWidth(), 100);
  EXPECT_EQ(current(), "1/0/1");
  EXPECT_TRUE(session->inFlight()) << "the side in flight is still the one asked for last";
  EXPECT_TRUE(events.take().isEmpty());

  source.answer(2, 300);
  EXPECT_EQ(events.take(), (QStringList{"shown 3/0/2 300 another", "ended"}));
  source.answer(2, 301);
  source.answer(1, 201);
  EXPECT_EQ(shownWidth(), 300);
  EXPECT_EQ(current(), "3/0/2");
  EXPECT_TRUE(events.take().isEmpty());
}

// A side that failed is on show empty, with the engine's reason and nothing
// to pick; one refused before the engine tried leaves the side on show.
TEST_F(PreviewSessionTest, AFailedSideIsShownEmptyAndARefusedOneLeavesTheSideOnShow) {
  session->request(side(1, 0, 1));
  source.answer(0, 100);
  session->setDisplayedPicture(QImage(7, 7, QImage::Format_ARGB32));
  EXPECT_EQ(base::SideOnShow::current().documentPicture().width(), 7) << "the thumbnail is the side as displayed";

  session->request(side(2, 1, 1));
  source.fail(1, false, QString());
  EXPECT_EQ(shownWidth(), 100);
  EXPECT_EQ(current(), "1/0/1");
  EXPECT_EQ(base::SideOnShow::current().documentPicture().width(), 7);

  session->request(side(2, 1, 1));
  source.fail(2, true, QStringLiteral("The linked file is damaged"));
  ASSERT_NE(session->shown(), nullptr);
  EXPECT_FALSE(session->shown()->imposed);
  EXPECT_EQ(session->shown()->emptyReason, "The linked file is damaged");
  EXPECT_EQ(session->shown()->cells, nullptr);
  EXPECT_EQ(session->shown()->infoValues, QStringList{"1"}) << "the summary still describes the job";
  EXPECT_EQ(current(), "2/1/1");
  EXPECT_TRUE(base::SideOnShow::current().documentPicture().isNull());
}

// The side on show keeps the paper of the book settings it was imposed with,
// for the preview's guides: the next side, read after a change, has its own.
TEST_F(PreviewSessionTest, TheSideOnShowKeepsThePaperItWasImposedOn) {
  auto imposedWith = [](engine::OutputMethod method, bool trim, double width, double height) {
    auto job = std::make_shared<engine::RunSnapshot>();
    job->book.Method = method;
    job->book.TrimOutputPDF = trim;
    job->book.MediaWidth = width;
    job->book.MediaHeight = height;
    return job;
  };
  session->request(side(1, 0, 1));
  source.held.at(0).run->Request.job = imposedWith(engine::OutputMethod::DigitalOrFilm, true, 612, 792);
  source.answer(0, 100);
  ASSERT_NE(session->shown(), nullptr);
  EXPECT_TRUE(session->shown()->trimmedOutput);
  EXPECT_EQ(session->shown()->mediaWidth, 612);
  EXPECT_EQ(session->shown()->mediaHeight, 792);

  // A plate is never trimmed to its block.
  session->request(side(2, 1, 1));
  source.held.at(1).run->Request.job = imposedWith(engine::OutputMethod::ComputerToPlate, true, 1000, 700);
  source.answer(1, 100);
  EXPECT_FALSE(session->shown()->trimmedOutput);
  EXPECT_EQ(session->shown()->mediaWidth, 1000);
  EXPECT_EQ(session->shown()->mediaHeight, 700);

  session->request(side(1, 0, 1));
  source.held.at(2).run->Request.job = imposedWith(engine::OutputMethod::DigitalOrFilm, false, 612, 792);
  source.answer(2, 100);
  EXPECT_FALSE(session->shown()->trimmedOutput);
}

// Closing the job lets the side in flight go unseen and leaves none on
// show; a session that has gone is answered into nothing.
TEST_F(PreviewSessionTest, ClearingAndClosingLetTheSideInFlightGo) {
  session->request(side(1, 0, 1));
  source.answer(0, 100);
  session->request(side(2, 1, 1));
  events.take();

  job->JobOpen = false;
  source.answer(1, 200);
  EXPECT_EQ(shownWidth(), 100) << "the job closed while the side was imposed";
  job->JobOpen = true;

  session->request(side(3, 0, 2));
  session->clear();
  EXPECT_FALSE(session->inFlight());
  EXPECT_EQ(session->shown(), nullptr);
  EXPECT_TRUE(base::SideOnShow::current().documentPicture().isNull());
  source.answer(2, 300);
  EXPECT_EQ(session->shown(), nullptr);
  EXPECT_EQ(events.take(), (QStringList{"ended", "cleared"}));

  session->request(side(1, 0, 1));
  session.reset();
  EXPECT_TRUE(base::SideOnShow::current().documentPicture().isNull()) << "no session, no side on show";
  source.answer(3, 100);
  EXPECT_TRUE(events.take().isEmpty());
}

// The program keeps one session; one made while another is there answers
// from then on, and the first going leaves it answering.
TEST_F(PreviewSessionTest, TheNewestSessionAnswersForTheSideOnShow) {
  output::PreviewSession newer;
  newer.setSource(&source);
  newer.request(side(1, 0, 1));
  source.answer(0, 50);
  session.reset();
  EXPECT_EQ(base::SideOnShow::current().documentPicture().width(), 50);
}

}  // namespace
