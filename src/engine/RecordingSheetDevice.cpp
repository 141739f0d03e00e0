/*
 * Stores drawing calls in a list, each with a copy of the device state in force when it was made,
 * and plays them back on another device. The draw overrides and markRegion all go through add,
 * which records kind and state, and then fill in the fields of their kind. They report success,
 * since nothing is drawn until replay.
 */
#include "engine/RecordingSheetDevice.h"

namespace engine {

QRectF DeviceCall::sheetBounds() const {
  switch (kind) {
    case Kind::Line:
      // A line from (10, 5) to (2, 5) gives left 2, width 8 and height 0, a rectangle that Qt
      // counts as empty.
      return QRectF(line.p1(), line.p2()).normalized();
    case Kind::Rectangle:
    case Kind::Region:
      return rect.normalized();
    case Kind::Place:
      return placement.sheetBounds();
    case Kind::Text:
      return text.sheetBounds();
  }
  return QRectF();
}

DeviceCall& RecordingSheetDevice::add(DeviceCall::Kind kind) {
  // The reference lasts only until the next call is added, as the vector may then move its
  // elements.
  DeviceCall& call = calls_.emplace_back();
  call.kind = kind;
  call.state = state();
  return call;
}

bool RecordingSheetDevice::drawLine(const QLineF& line) {
  add(DeviceCall::Kind::Line).line = line;
  return true;
}

bool RecordingSheetDevice::drawRectangle(const QRectF& rect, Paint paint) {
  DeviceCall& call = add(DeviceCall::Kind::Rectangle);
  call.rect = rect;
  call.paint = paint;
  return true;
}

bool RecordingSheetDevice::drawPlacement(const Placement& placement) {
  add(DeviceCall::Kind::Place).placement = placement;
  return true;
}

bool RecordingSheetDevice::drawText(const TextRun& run) {
  add(DeviceCall::Kind::Text).text = run;
  return true;
}

void RecordingSheetDevice::markRegion(const QRectF& rect) { add(DeviceCall::Kind::Region).rect = rect; }

bool RecordingSheetDevice::replay(SheetDevice& target) const {
  const DeviceState saved = target.state();
  bool ok = true;
  for (const DeviceCall& call : calls_) {
    target.setState(call.state);
    switch (call.kind) {
      case DeviceCall::Kind::Line:
        // The target is called before ok is tested, so one failure does not keep later calls from
        // being played.
        ok = target.line(call.line) && ok;
        break;
      case DeviceCall::Kind::Rectangle:
        ok = target.rectangle(call.rect, call.paint) && ok;
        break;
      case DeviceCall::Kind::Place:
        ok = target.place(call.placement) && ok;
        break;
      case DeviceCall::Kind::Text:
        ok = target.text(call.text) && ok;
        break;
      case DeviceCall::Kind::Region:
        target.region(call.rect);
        break;
    }
  }
  target.setState(saved);
  return ok;
}

std::vector<DeviceCall> RecordingSheetDevice::tagged(int tag) const {
  std::vector<DeviceCall> out;
  for (const DeviceCall& call : calls_)
    if (call.state.tag == tag) out.push_back(call);
  return out;
}

}  // namespace engine
