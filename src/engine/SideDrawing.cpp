#include "engine/SideDrawing.h"

#include "engine/EditableMarks.h"
#include "engine/PictureSheetDevice.h"
#include "settings/SettingsValue.h"

namespace engine {

namespace {
constexpr int kIndexBits = 20;
constexpr int kIndexMask = (1 << kIndexBits) - 1;
}  // namespace

int SheetTag(SheetPart part, int index) { return (int(part) << kIndexBits) | (index & kIndexMask); }
SheetPart PartOfTag(int tag) { return tag < 0 ? SheetPart::None : SheetPart(tag >> kIndexBits); }
int IndexOfTag(int tag) { return tag < 0 ? 0 : tag & kIndexMask; }

void SideDrawing::draw(QImage& target, const QTransform& sheetToPixels, bool renderPages) const {
  PictureSheetDevice device(target, sheetToPixels);
  device.setRendersPages(renderPages);
  device.play(calls);
}

void SideDrawing::redraw(QImage& target, QSize size, const QImage& picture, const QTransform& sheetToPixels) const {
  if (!HoldsPicture) {
    target = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (target.isNull()) return;
    PictureSheetDevice device(target, sheetToPixels);
    device.setRendersPages(true);
    device.play(calls, [](const DeviceCall& call) { return PartOfTag(call.state.tag) != SheetPart::Background; });
    return;
  }
  // A redraw at the size of the last one, as most are, draws over the same
  // memory: a new picture of a sheet at a large zoom costs more to clear
  // than the side costs to draw.
  if (target.size() != size || target.format() != QImage::Format_ARGB32_Premultiplied || !target.isDetached())
    target = QImage(size, QImage::Format_ARGB32_Premultiplied);
  if (target.isNull()) return;
  PictureSheetDevice device(target, sheetToPixels);
  device.setRendersPages(true);
  device.setGround(Qt::white);
  device.play(calls);
}

QImage SideDrawing::picture(double scale, bool renderPages) const {
  const int w = settings::truncateToInt(PlateWidth * scale), h = settings::truncateToInt(PlateHeight * scale);
  if (w <= 0 || h <= 0) return QImage();
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return picture;
  picture.fill(Qt::white);
  draw(picture, PictureSheetDevice::sheetTransform(PlateHeight, scale), renderPages);
  return picture;
}

std::vector<QRectF> SideDrawing::boxes(int tag) const {
  std::vector<QRectF> out;
  for (const DeviceCall& call : calls.calls())
    if (call.state.tag == tag) out.push_back(call.sheetBounds());
  return out;
}

QString MarkKindOf(SheetPart part) {
  switch (part) {
    case SheetPart::RegistrationMark:
      return markkind::CropMark;
    case SheetPart::Slugline:
      return markkind::Slugline;
    case SheetPart::CompanyInfo:
      return markkind::CompanyInfo;
    case SheetPart::Laymark:
      return markkind::Laymark;
    case SheetPart::Gripper:
      return markkind::Gripper;
    case SheetPart::ColorBar:
      return markkind::ColorBar;
    case SheetPart::GrayBar:
      return markkind::GrayBar;
    case SheetPart::FoldingMark:
      return markkind::FoldingMark;
    default:
      return QString();
  }
}

PreviewRect ToPreviewRect(const QRectF& box, double plateHeight) {
  using settings::truncateToInt;
  const QRectF b = box.normalized();
  return PreviewRect{truncateToInt(b.x()), truncateToInt(plateHeight - b.bottom()), truncateToInt(b.width()),
                     truncateToInt(b.height())};
}

void SideDrawing::fillPickLists(DataObjectListClass& lists) const {
  lists.PagePreview.clear();
  lists.PagePick.clear();
  lists.FoldingVertical.clear();
  lists.FoldingHorizontal.clear();
  for (const DeviceCall& call : calls.calls()) {
    if (call.kind != DeviceCall::Kind::Region) continue;
    switch (PartOfTag(call.state.tag)) {
      case SheetPart::Page:
        lists.PagePreview.push_back(previewRect(call.rect));
        break;
      case SheetPart::PagePick:
        lists.PagePick.push_back(previewRect(call.rect));
        break;
      case SheetPart::GapVertical:
        lists.FoldingVertical.push_back(previewRect(call.rect));
        break;
      case SheetPart::GapHorizontal:
        lists.FoldingHorizontal.push_back(previewRect(call.rect));
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
