#include "model/PaperFields.h"

#include <algorithm>

#include "model/BookSettingsModel.h"
#include "settings/Store.h"

namespace model {

namespace {

void setSize(BookSettingsModel& m, SizeFields fields, double width, double height) {
  const bool page = fields == SizeFields::Page;
  const QString widthKey = page ? QStringLiteral("PageCropWidthField") : QStringLiteral("MediaWidthField");
  const QString heightKey = page ? QStringLiteral("PageCropHeightField") : QStringLiteral("MediaHeightField");
  settings::Dictionary* book = nullptr;
  if (settings::Store* store = settings::Store::currentOrNull()) book = store->SignatureSettings.get();
  for (const auto& [key, value] : {std::pair{widthKey, width}, std::pair{heightKey, height}}) {
    m.setValue(key, settings::Value(value));
    if (book) book->set(key, settings::Value(value));
  }
}

}  // namespace

void TakeChosenPaper(BookSettingsModel& m, SizeFields fields, double width, double height) {
  if (fields == SizeFields::PrintingPaper)
    setSize(m, fields, std::max(width, height), std::min(width, height));
  else
    setSize(m, fields, width, height);
}

void RotateSize(BookSettingsModel& m, SizeFields fields) {
  const bool page = fields == SizeFields::Page;
  const double width = m.baseValue(page ? QStringLiteral("PageCropWidthField") : QStringLiteral("MediaWidthField"));
  const double height = m.baseValue(page ? QStringLiteral("PageCropHeightField") : QStringLiteral("MediaHeightField"));
  setSize(m, fields, height, width);
}

}  // namespace model
