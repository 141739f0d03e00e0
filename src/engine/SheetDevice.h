#pragma once

// What the imposition and the marks draw, said once in sheet coordinates and
// played on a target: the output PDF page, the preview picture, or a
// recording that keeps the calls for tests, pick lists and redraws.
//
// Sheet coordinates are points with the origin at the plate's lower-left
// corner and y running up, as on the PDF page. A target maps them to its own
// space; the marks never know which target they draw into.
//
// The device carries the state a call is drawn with (inks, stroke width,
// audience, tag); a call that is not for a target's audience does not reach
// it. What only the preview shows (page information, link status, the
// selection, knock-outs of missing pages) is drawn with the Preview audience;
// what only the press gets (the white underlay of marks) with Press.

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QtGlobal>
#include <optional>

namespace engine {

enum class Audience { Both, Press, Preview };

// An ink as the press gets it, with what the preview shows for it.
struct Ink {
  enum class Space { Gray, RGB, CMYK, Registration, Separation };
  Space space = Space::Gray;
  // Packed as the PDF layer takes it: gray 0 (black) to 255 (white); RGB with
  // red in bits 0-7; CMYK with cyan in bits 24-31; a tint 0 to 255 (full ink)
  // for the registration colour and separations.
  quint32 value = 0;
  int separationHandle = -1;  // the PDF colour space of a separation
  QColor separationScreen;    // the separation at full tint on screen

  static Ink gray(int level);
  static Ink rgb(int r, int g, int b);
  static Ink cmyk(int c, int m, int y, int k);
  static Ink registration(int tint = 255);
  static Ink separation(int handle, int tint, QColor screen);

  // What the preview shows for the ink: full registration is black, a tint
  // mixes with the white of the paper.
  QColor screenColor() const;

  bool operator==(const Ink& o) const {
    return space == o.space && value == o.value && separationHandle == o.separationHandle &&
           separationScreen == o.separationScreen;
  }
  bool operator!=(const Ink& o) const { return !(*this == o); }
};

enum class Paint { Stroke, Fill, FillStroke };

// The source page a placement shows: a page (from 1) of a PDF file cut to
// the PDF layer's box, as the press's template holds it.
struct PageSource {
  QString file;
  int page = 0;
  int box = 4;

  bool operator==(const PageSource& o) const { return file == o.file && page == o.page && box == o.box; }
};

// A page's template or a piece of mark artwork. `box` lies in the sheet
// frame turned by `rotation` degrees counter-clockwise about the sheet's
// origin, as pages are turned on the plate; `clip` lies on the unturned
// sheet. The PDF target places `pdfTemplate`, the picture target `picture`
// (drawn upright into the box); either may be missing, and a target without
// its form draws nothing. A picture target that renders pages shows
// `source` rendered at its own resolution instead of `picture`, which stays
// what it shows when the page cannot be rendered.
struct Placement {
  QRectF box;
  double rotation = 0;
  std::optional<QRectF> clip;
  int pdfTemplate = -1;
  QImage picture;
  std::optional<PageSource> source;
  // The screen shows the page veiled in white: its link is missing or its
  // file changed.
  bool dimmed = false;

  // The part of the sheet the placement covers.
  QRectF sheetBounds() const;
  bool operator==(const Placement& o) const {
    return box == o.box && rotation == o.rotation && clip == o.clip && pdfTemplate == o.pdfTemplate &&
           source == o.source && dimmed == o.dimmed && picture == o.picture;
  }
};

// A line of text from its baseline origin, turned `rotation` degrees
// counter-clockwise about that origin. `width` is the advance the text takes
// on the sheet as the PDF fonts measure it; the picture stretches its own
// glyphs to it, so the text ends where the press's does. With no width the
// picture draws the text at its natural width.
struct TextRun {
  QPointF origin;
  QString text;
  QString font;
  double size = 0;
  int codePage = 39;
  bool ansi = false;  // written with the WinAnsi code page
  double rotation = 0;
  double width = 0;

  QRectF sheetBounds() const;
  bool operator==(const TextRun& o) const {
    return origin == o.origin && text == o.text && font == o.font && size == o.size && codePage == o.codePage &&
           ansi == o.ansi && rotation == o.rotation && width == o.width;
  }
};

struct DeviceState {
  Ink stroke;
  Ink fill;
  double lineWidth = 1;
  Audience audience = Audience::Both;
  int tag = -1;  // what the call belongs to, for pick lists: a cell, a mark

  bool operator==(const DeviceState& o) const {
    return stroke == o.stroke && fill == o.fill && lineWidth == o.lineWidth && audience == o.audience && tag == o.tag;
  }
};

class SheetDevice {
 public:
  virtual ~SheetDevice() = default;

  void setStrokeInk(const Ink& ink) { state_.stroke = ink; }
  void setFillInk(const Ink& ink) { state_.fill = ink; }
  void setInk(const Ink& ink) { state_.stroke = state_.fill = ink; }
  void setLineWidth(double width) { state_.lineWidth = width; }
  void setAudience(Audience audience) { state_.audience = audience; }
  void setTag(int tag) { state_.tag = tag; }
  const DeviceState& state() const { return state_; }
  void setState(const DeviceState& state) { state_ = state; }

  // Each returns false when the target failed to draw; a call not meant for
  // this target is skipped and counts as drawn.
  bool line(const QLineF& line) { return !reaches() || drawLine(line); }
  bool rectangle(const QRectF& rect, Paint paint) { return !reaches() || drawRectangle(rect, paint); }
  bool place(const Placement& placement) { return !reaches() || drawPlacement(placement); }
  bool text(const TextRun& run) { return !reaches() || drawText(run); }
  // Names the part of the sheet what carries the current tag covers, for
  // picking in the preview; draws nothing on the press or the screen.
  void region(const QRectF& rect) { markRegion(rect); }

 protected:
  virtual bool accepts(Audience audience) const = 0;
  virtual bool drawLine(const QLineF& line) = 0;
  virtual bool drawRectangle(const QRectF& rect, Paint paint) = 0;
  virtual bool drawPlacement(const Placement& placement) = 0;
  virtual bool drawText(const TextRun& run) = 0;
  virtual void markRegion(const QRectF&) {}

 private:
  bool reaches() const { return accepts(state_.audience); }
  DeviceState state_;
};

// The turn of the sheet frame by `degrees` counter-clockwise about `origin`,
// exact at right angles so that turned pages land on whole points.
QTransform SheetRotation(double degrees, QPointF origin = QPointF());

}  // namespace engine
