/*
 * Changes a width and height pair in the settings model and, when there is one, in the store's
 * SignatureSettings. Both public functions go through setSize, which keeps the two places equal.
 */
#include "model/PaperFields.h"

#include <algorithm>
#include <utility>

#include "model/BookSettingsModel.h"
#include "settings/Store.h"

namespace model {

namespace {

// The width and height fields the size is kept in.
std::pair<QString, QString> sizeKeys(SizeFields fields) {
  if (fields == SizeFields::Page) return {QStringLiteral("PageCropWidthField"), QStringLiteral("PageCropHeightField")};
  return {QStringLiteral("MediaWidthField"), QStringLiteral("MediaHeightField")};
}

void setSize(BookSettingsModel& m, SizeFields fields, double width, double height) {
  const auto [widthKey, heightKey] = sizeKeys(fields);
  settings::Dictionary* book = nullptr;
  // Without a current store or its book settings, book stays null and the model alone is written.
  if (settings::Store* store = settings::Store::currentOrNull()) book = store->SignatureSettings.get();
  for (const auto& [key, value] : {std::pair{widthKey, width}, std::pair{heightKey, height}}) {
    m.setValue(key, settings::Value(value));
    if (book) book->set(key, settings::Value(value));
  }
}

}  // namespace

void TakeChosenPaper(BookSettingsModel& m, SizeFields fields, double width, double height) {
  // A sheet of 297 by 420 is stored as 420 wide and 297 high; a page keeps the order given.
  if (fields == SizeFields::PrintingPaper)
    setSize(m, fields, std::max(width, height), std::min(width, height));
  else
    setSize(m, fields, width, height);
}

void RotateSize(BookSettingsModel& m, SizeFields fields) {
  const auto [widthKey, heightKey] = sizeKeys(fields);
  // Both values are read before either is written, otherwise the swap would store one of them
  // twice.
  const double width = m.baseValue(widthKey);
  const double height = m.baseValue(heightKey);
  setSize(m, fields, height, width);
}

}  // namespace model
