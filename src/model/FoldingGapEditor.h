#pragma once

#include <QString>

namespace model {

// The one-gap editor's values: which gap it edits, the width it shows and
// whether that width came from the gap's row. A width that could not be
// loaded is never written back.
class FoldingGapEditor {
 public:
  // direction 0 horizontal, anything else vertical; itemID the gap's row;
  // backShown: the preview shows a back side.
  FoldingGapEditor(int direction, int itemID, bool backShown)
      : direction_(direction), itemID_(itemID), backShown_(backShown) {}

  // Reads the gap's width; False (the user told) when its row cannot be read.
  bool LoadFoldingValues();
  bool loaded() const { return loaded_; }

  double value() const { return value_; }
  void setValue(double points) { value_ = points; }
  // The typed text; False, the value unchanged, for text that is no width.
  bool setText(const QString& text);

  // Writes the width (see SaveFoldingValue); refused without a loaded row.
  bool SaveFoldings(bool changeAll);

 private:
  int direction_;
  int itemID_;
  bool backShown_;
  bool loaded_ = false;
  double value_ = 0.0;
};

}  // namespace model
