#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace model {

// One side of the job in output order: a row of the signature list. The
// preview imposes the side of the selected row and the output walks the rows
// from its first to its last signature number.
struct SignatureSide {
  qint32 isBack = 0;           // 0 front, 1 back
  qint32 sideSequence = 0;     // the row's number, from 1
  qint32 signatureNumber = 0;  // the print form the side belongs to, from 1
  QString caption;             // "03 - Form 2 Front", "Signature 3"
  QString picture;             // the row's icon

  bool operator==(const SignatureSide& other) const {
    return isBack == other.isBack && sideSequence == other.sideSequence && signatureNumber == other.signatureNumber &&
           caption == other.caption && picture == other.picture;
  }
};

// The book settings that decide how the linked pages fall into print forms.
struct SidePlanLayout {
  qint32 columns = 0;            // HorizontalRepeatField
  qint32 rows = 0;               // VerticalRepeatField
  qint32 signaturePerForm = 0;   // SignaturePerFormPopup: 0 one side, 1 front and back
  qint32 imposingStyle = 0;      // ImposingStylePopup: 0 automatic, 1 manual
  qint32 linksPerFormField = 0;  // LinksPerFormField, for a manual imposition

  // From the open job's book settings; an absent key reads as 0.
  static SidePlanLayout ofJob();
};

// The sides of the job, one row per side: a front and a back row per form
// for a job printed on both sides, one row per form otherwise. The core
// computes it; the output reads it and the signature list shows it.
class SidePlan {
 public:
  // The rows for a job with `linkedCount` linked page slots. A job without
  // linked pages still lists one form.
  static SidePlan build(const SidePlanLayout& layout, qint64 linkedCount);
  // The open job's rows: its book settings and its linked page slots.
  // Nothing when the job database cannot be read (the database layer has
  // said why) or the rows cannot be made (reported).
  static std::optional<SidePlan> ofJob();

  // The row to select after a rebuild: the one selected before while it
  // still exists, else the first; -1 for an empty list.
  static qint32 keptSelection(qint32 previousIndex, qint32 rowCount);

  QList<SignatureSide> rows;
  qint64 linksPerForm = 0;
  qint64 forms = 0;
  // Why the plan is not what the settings ask for; empty when it is.
  QString warning;

  qint32 count() const { return static_cast<qint32>(rows.size()); }
};

}  // namespace model
