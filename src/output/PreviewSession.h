#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>
#include <memory>
#include <optional>

#include "base/SideOnShow.h"
#include "engine/ImpositionRun.h"
#include "output/PreviewSource.h"

namespace output {

// A side the preview asks for, and how it is to be viewed.
struct SideAsked {
  int sideSequence = 0;
  int isBack = 0;
  int signatureNumber = 0;
  bool showPages = true;
  bool showPreview = true;
  bool showMarks = true;
  bool showGuides = false;
  QSize canvas;
};

// The side on show, whole: which side it is, what the preview shows of it,
// what it picks in, and what it said. One value, replaced as one when the
// next side lands, so that the picture, the picks and the side they belong
// to never disagree.
struct ShownSide {
  int sideSequence = 0;
  int isBack = 0;
  int signatureNumber = 0;
  // False: the side failed; no picture, and `emptyReason` says why.
  bool imposed = false;
  QString emptyReason;
  // The sheet, one pixel per point, and as drawn, in sheet points.
  QImage picture;
  std::shared_ptr<const engine::SideDrawing> drawing;
  // Its page cells and printer's marks, for picking.
  std::shared_ptr<const engine::DataObjectListClass> cells;
  std::shared_ptr<const engine::DataObjectListMiscClass> marks;
  // A press plate with the paper on it.
  bool plateMode = false;
  engine::SheetRulers rulers;
  // The sheet as the book settings it was imposed with made it: trimmed to
  // the block (digital output), and the paper that the guides outline then.
  bool trimmedOutput = false;
  double mediaWidth = 0;
  double mediaHeight = 0;
  // The job summary, row by row.
  QStringList infoLabels;
  QStringList infoValues;
  QList<engine::SideResult::Message> messages;

  bool isSide(int sequence, int back, int signature) const {
    return sideSequence == sequence && isBack == back && signatureNumber == signature;
  }
};

// Told by the session when the side on show changes.
class PreviewSessionObserver {
 public:
  virtual ~PreviewSessionObserver() = default;
  // `side` has landed and is now on show; `anotherSide` when it is not the
  // side that was on show before (whose selection then belongs to nothing).
  virtual void sideShown(const ShownSide& side, bool anotherSide) = 0;
  // No side is on show any more.
  virtual void sideCleared() = 0;
  // The side in flight has ended, shown or not, and none follows it.
  virtual void flightEnded() {}
};

// The preview's side, below the windows: the side asked for and in flight,
// and the side on show. A side is asked of a preview source, which answers
// later; one is in flight at a time, and of the sides asked for meanwhile
// only the newest is asked for next. An answer is shown only when it is the
// answer to the side in flight, nothing newer was asked for and the job is
// still open: an answer to a side let go of is never shown, whenever it
// comes. What edits "the current side" takes the side on show from here.
// The session made last answers base::SideOnShow while it exists.
class PreviewSession : public base::SideOnShow {
 public:
  PreviewSession();
  ~PreviewSession() override;
  PreviewSession(const PreviewSession&) = delete;
  PreviewSession& operator=(const PreviewSession&) = delete;

  // Where the sides come from (not owned); null for the engine's own.
  void setSource(PreviewSource* source) { source_ = source; }
  // The engine's own source, which imposes on a worker (tests slow it).
  EnginePreviewSource& engineSource() { return engine_; }
  void setObserver(PreviewSessionObserver* observer) { observer_ = observer; }

  void request(const SideAsked& ask);
  // A side asked for has not landed yet.
  bool inFlight() const { return flight_.has_value(); }
  // The side on show; null for none.
  const ShownSide* shown() const { return shown_ ? &*shown_ : nullptr; }
  // How many sides were asked of the source.
  int sidesAsked() const { return sidesAsked_; }

  // The picture of the side on show as the window last displayed it.
  void setDisplayedPicture(const QImage& picture);
  QImage documentPicture() const override;

  // Lets the side in flight go unseen and forgets one asked for meanwhile;
  // true when one was in flight. The side on show stays.
  bool settle();
  // Settles, and no side is on show any more (the job has closed).
  void clear();

 private:
  struct Flight {
    quint64 generation = 0;
    SideAsked ask;
  };
  PreviewSource& source() { return source_ ? *source_ : engine_; }
  bool wanted(quint64 generation) const;
  void landed(quint64 generation, engine::ImpositionRun& run, bool imposed);
  void show(const SideAsked& ask, engine::ImpositionRun& run, bool imposed);

  std::optional<Flight> flight_;
  std::optional<SideAsked> next_;
  quint64 generation_ = 0;
  std::optional<ShownSide> shown_;
  QImage displayed_;
  int sidesAsked_ = 0;
  PreviewSessionObserver* observer_ = nullptr;
  PreviewSource* source_ = nullptr;
  EnginePreviewSource engine_;
  // Answers that come after the session has gone find it gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace output
