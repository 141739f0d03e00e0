#include "model/FoldingGapEditor.h"

#include "base/Log.h"
#include "model/FoldingGapModule.h"

namespace model {

bool FoldingGapEditor::LoadFoldingValues() {
  const std::optional<double> stored = LoadFoldingValue(direction_, itemID_, backShown_);
  loaded_ = stored.has_value();
  if (loaded_) value_ = *stored;
  return loaded_;
}

bool FoldingGapEditor::setText(const QString& text) {
  const std::optional<double> points = ParseGapValue(text);
  if (!points) return false;
  value_ = *points;
  return true;
}

bool FoldingGapEditor::SaveFoldings(bool changeAll) {
  // The field of an editor whose row could not be read holds no width of
  // that gap; writing it (to every gap with "Change All") would lose them.
  if (!loaded_) {
    base::Log::write(QStringLiteral("Gap not saved: its row could not be read"));
    return false;
  }
  return SaveFoldingValue(direction_, itemID_, value_, changeAll, backShown_);
}

}  // namespace model
