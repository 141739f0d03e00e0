#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace engine {

// The pick list of one imposed side: the preview rectangle (whole pixels,
// y down from the plate's top) and the kind name of every mark drawn, in
// drawing order. The main window's preview reads it on a double click. The
// five arrays always have the same length; record i is entry i of each.
struct EditableMarkList {
  QVector<int> X;
  QVector<int> Y;
  QVector<int> W;
  QVector<int> H;
  QVector<QString> Name;

  int count() const { return int(Name.size()); }
  void clear();
};

// The kind names the mark drawing records and the preview acts on.
namespace markkind {
inline const QString CropMark = QStringLiteral("CropMark");
inline const QString Slugline = QStringLiteral("Slugline");
inline const QString CompanyInfo = QStringLiteral("CompanyInfo");
inline const QString Laymark = QStringLiteral("Laymark");
inline const QString ColorBar = QStringLiteral("ColorBar");
inline const QString GrayBar = QStringLiteral("GrayBar");
inline const QString FoldingMark = QStringLiteral("FoldingMark");
inline const QString Gripper = QStringLiteral("Gripper");
}  // namespace markkind

// Appends one record; the values are stored as given (zero or negative sizes
// included). A null list is reported and ignored.
void MakeEditableObject(EditableMarkList* list, int x, int y, int w, int h, const QString& name);

// The index of the first record whose rectangle holds the point, borders
// included; nothing when none does.
std::optional<int> PickEditableMark(const EditableMarkList& list, int px, int py);

}  // namespace engine
