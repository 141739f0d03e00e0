#pragma once

#include <QString>
#include <QtGlobal>

namespace model {

// What the creep, folding-gap and page-numbering routines keep between calls.
// The application context holds the current one; a test may install a fresh
// one over it (ScopedModelState).
class ModelState {
 public:
  // The installed state, or the context's own.
  static ModelState& current();
  // Installs a state (not owned) over the context's own; null goes back to it.
  static void setCurrent(ModelState* state);

  // Binding-gap widths of the two front tables, from the last sum.
  double HorizontalGapSum = 0.0;
  double VerticalGapSum = 0.0;
  // The paper-fit warning has been shown during this apply of the book
  // settings; the apply clears it at its start.
  bool PaperFitMessageShown = false;

  // The layout as the book settings window showed it when it opened, against
  // which kept page numbers are captured and laid out again.
  qint32 OpenedPaperTurning = 0;
  qint32 OpenedColumnCount = 0;
  qint32 OpenedRowCount = 0;
  qint32 OpenedBindingAxis = 0;

  // The kept page-number grids. They belong to the job that was open when
  // they were kept: once another job is opened or the job is closed they
  // read as empty.
  QString FrontNumberGrid() const;
  QString BackNumberGrid() const;
  void setNumberGrids(const QString& front, const QString& back);
  void clearNumberGrids() { setNumberGrids(QString(), QString()); }

 private:
  bool gridsCurrent() const;
  QString front_;
  QString back_;
  quint64 gridsJob_ = 0;
};

// Makes a fresh ModelState current for its lifetime and restores the previous one.
class ScopedModelState {
 public:
  ScopedModelState();
  ~ScopedModelState();
  ScopedModelState(const ScopedModelState&) = delete;
  ScopedModelState& operator=(const ScopedModelState&) = delete;
  ModelState& state() { return state_; }
  ModelState* operator->() { return &state_; }

 private:
  ModelState state_;
  ModelState* previous_;
};

}  // namespace model
