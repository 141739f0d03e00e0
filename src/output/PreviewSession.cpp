#include "output/PreviewSession.h"

#include "base/ErrorReporting.h"
#include "base/JobState.h"

namespace output {

PreviewSession::PreviewSession() { base::SideOnShow::install(this); }

PreviewSession::~PreviewSession() {
  alive_.reset();
  // The engine's side in flight ends before its source goes; nobody is left
  // to see it.
  if (source_) source_->settle();
  engine_.settle();
  // A session made since answers on; none is left answering for this one.
  base::SideOnShow::uninstall(this, nullptr);
}

bool PreviewSession::wanted(quint64 generation) const {
  const base::JobState* job = base::JobState::currentOrNull();
  return flight_ && flight_->generation == generation && generation == generation_ && !next_ && job && job->JobOpen;
}

void PreviewSession::request(const SideAsked& ask) {
  if (flight_) {
    next_ = ask;
    return;
  }
  auto run = std::make_shared<engine::ImpositionRun>(engine::ImpositionRun::preview());
  run->ShowPagesFlag = ask.showPages;
  run->ShowPreviewFlag = ask.showPreview && ask.showPages;
  run->ShowMarksFlag = ask.showMarks;
  run->ShowGuidesFlag = ask.showGuides;
  run->PreviewCanvasWidth = ask.canvas.width();
  run->PreviewCanvasHeight = ask.canvas.height();
  const quint64 generation = ++generation_;
  flight_ = Flight{generation, ask};
  ++sidesAsked_;
  PreviewRequest request;
  request.run = std::move(run);
  request.sideSequenceNumber = ask.sideSequence;
  request.isBackSide = ask.isBack;
  request.signatureNumber = ask.signatureNumber;
  const std::weak_ptr<int> alive = alive_;
  request.wanted = [this, alive, generation] { return !alive.expired() && wanted(generation); };
  request.done = [this, alive, generation](engine::ImpositionRun& side, bool imposed) {
    if (!alive.expired()) landed(generation, side, imposed);
  };
  // The answer may come before this returns.
  source().requestSide(std::move(request));
}

void PreviewSession::landed(quint64 generation, engine::ImpositionRun& run, bool imposed) {
  // An answer to a side let go of, or a second answer to one: the side in
  // flight, if any, is another.
  if (!flight_ || flight_->generation != generation) return;
  const bool shownNow = wanted(generation);
  const SideAsked ask = flight_->ask;
  flight_.reset();
  try {
    if (shownNow) show(ask, run, imposed);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-004"));
  }
  if (next_ && !flight_) {
    const SideAsked newest = *next_;
    next_.reset();
    const base::JobState* job = base::JobState::currentOrNull();
    if (job && job->JobOpen) request(newest);
  }
  if (!flight_ && observer_) observer_->flightEnded();
}

void PreviewSession::show(const SideAsked& ask, engine::ImpositionRun& run, bool imposed) {
  const QList<engine::SideResult::Message> said = run.Result.messagesOf(engine::SideResult::Kind::Error);
  if (!imposed) {
    // The engine's own message says what is wrong, once.
    if (said.isEmpty()) base::ShowOperationError(QStringLiteral("ImpositionError"), 0);
    // Refused before the engine tried (another run under way): the side on
    // show stays, whole.
    if (!run.Result.failed && said.isEmpty()) return;
  }
  ShownSide side;
  side.sideSequence = ask.sideSequence;
  side.isBack = ask.isBack;
  side.signatureNumber = ask.signatureNumber;
  side.imposed = imposed;
  side.messages = run.Result.messages;
  if (imposed) {
    side.picture = run.Result.picture;
    side.drawing = run.Result.drawing;
    side.cells = run.Result.cells;
    side.marks = run.Result.marks;
    side.plateMode = run.Result.plateMode;
    side.rulers = run.Result.rulers;
    if (const std::shared_ptr<const engine::RunSnapshot>& job = run.Request.job) {
      side.trimmedOutput = job->book.Method == engine::OutputMethod::DigitalOrFilm && job->book.TrimOutputPDF;
      side.mediaWidth = job->book.MediaWidth;
      side.mediaHeight = job->book.MediaHeight;
    }
    side.infoLabels = run.Result.infoLabels;
    side.infoValues = run.Result.infoValues;
  } else if (said.isEmpty()) {
    // The preview stays empty and says why, rather than showing the side
    // before it.
    side.emptyReason = QStringLiteral("This side could not be imposed.");
  } else {
    const engine::SideResult::Message& why = said.first();
    side.emptyReason = why.explanation.isEmpty() ? why.message : why.message + QLatin1Char('\n') + why.explanation;
  }
  if (!imposed && shown_) {
    // The summary of the side before still describes the job.
    side.infoLabels = shown_->infoLabels;
    side.infoValues = shown_->infoValues;
  }
  const bool another = !shown_ || !shown_->isSide(side.sideSequence, side.isBack, side.signatureNumber);
  shown_ = std::move(side);
  displayed_ = QImage();
  if (observer_) observer_->sideShown(*shown_, another);
}

void PreviewSession::setDisplayedPicture(const QImage& picture) {
  if (shown_ && !shown_->picture.isNull()) displayed_ = picture;
}

QImage PreviewSession::documentPicture() const {
  if (!shown_ || shown_->picture.isNull()) return QImage();
  return displayed_.isNull() ? shown_->picture : displayed_;
}

bool PreviewSession::settle() {
  const bool wasInFlight = flight_.has_value();
  // Nothing asked for before this is shown any more.
  ++generation_;
  next_.reset();
  source().settle();
  if (source_) engine_.settle();
  flight_.reset();
  return wasInFlight;
}

void PreviewSession::clear() {
  settle();
  shown_.reset();
  displayed_ = QImage();
  if (observer_) observer_->sideCleared();
}

}  // namespace output
