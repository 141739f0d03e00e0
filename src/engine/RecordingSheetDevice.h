#pragma once

#include <vector>

#include "engine/SheetDevice.h"

namespace engine {

// One drawing call with the state it was drawn with.
struct DeviceCall {
  enum class Kind { Line, Rectangle, Place, Text, Region };
  Kind kind = Kind::Line;
  DeviceState state;
  QLineF line;  // Line
  QRectF rect;  // Rectangle, Region
  Paint paint = Paint::Fill;
  Placement placement;  // Place
  TextRun text;         // Text

  // The part of the sheet the call covers, strokes by their geometry alone.
  QRectF sheetBounds() const;
  bool operator==(const DeviceCall& o) const {
    return kind == o.kind && state == o.state && line == o.line && rect == o.rect && paint == o.paint &&
           placement == o.placement && text == o.text;
  }
};

// Keeps every call of every audience, to replay on any target: the preview
// redraws a side at another zoom from it, the pick lists read its boxes, and
// the tests read what each mark drew.
class RecordingSheetDevice : public SheetDevice {
 public:
  const std::vector<DeviceCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  void append(const RecordingSheetDevice& other) {
    calls_.insert(calls_.end(), other.calls_.begin(), other.calls_.end());
  }

  // Plays the calls on `target` in their order with their states; a call not
  // for the target's audience is skipped there. False when a call failed.
  bool replay(SheetDevice& target) const;

  // The calls carrying `tag`, in order.
  std::vector<DeviceCall> tagged(int tag) const;

 protected:
  bool accepts(Audience) const override { return true; }
  bool drawLine(const QLineF& line) override;
  bool drawRectangle(const QRectF& rect, Paint paint) override;
  bool drawPlacement(const Placement& placement) override;
  bool drawText(const TextRun& run) override;
  void markRegion(const QRectF& rect) override;

 private:
  DeviceCall& add(DeviceCall::Kind kind);
  std::vector<DeviceCall> calls_;
};

}  // namespace engine
