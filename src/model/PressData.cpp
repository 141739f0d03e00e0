/*
 * Fills the settings model with press and page measures and calculates a plate position from them.
 * LoadMachine supplies the leading edge and gripper that CalculatePlateCenter reads later,
 * together with the paper height.
 */
#include "base/ErrorReporting.h"
#include "model/SignatureModel.h"
#include "settings/DatabaseAccess.h"

namespace model {

double CalculatePlateCenter(const BookSettingsModel& m) {
  try {
    // With a leading edge of 50, a gripper of 10 and a paper height of 700 the result is 50 - 10 +
    // 350 = 390.
    return m.baseValue(QStringLiteral("LeadingEdgeField")) - m.baseValue(QStringLiteral("GripperField")) +
           m.baseValue(QStringLiteral("MediaHeightField")) / 2;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-001"));
    return 0;
  }
}

bool LoadMachine(BookSettingsModel& m, const QString& name) {
  try {
    settings::RecordSetRef rows =
        settings::SelectUserDatabase(QStringLiteral("SELECT * FROM MachineSettings WHERE Name = ?"), {name});
    // An unknown machine or a failed read returns before any field is set, so the model keeps its
    // values.
    if (!rows || rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      return false;
    }
    // take reads from the open record set, so the databases are closed after its last use.
    auto take = [&](const char* field, const char* column) {
      m.setValue(QString::fromLatin1(field), settings::Value(rows->field(QString::fromLatin1(column)).doubleValue()));
    };
    take("SignatureWidthField", "PlateWidth");
    take("SignatureHeightField", "PlateHeight");
    take("LeadingEdgeField", "LeadingEdge");
    take("GripperField", "Gripper");
    take("LeadingEdgeFieldOriginal", "LeadingEdge");
    take("GripperFieldOriginal", "Gripper");
    if (m.WindowOpened) {
      take("MediaWidthFieldMax", "MachinePaperWidth");
      take("MediaHeightFieldMax", "MachinePaperHeight");
    }
    settings::CloseAllDatabases();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-008"));
    settings::CloseAllDatabases();
    return false;
  }
}

// Writes to the model alone; SignatureSettings is not touched here.
void SetPageSizes(BookSettingsModel& m, double width, double height) {
  m.setValue(QStringLiteral("PageCropWidthField"), settings::Value(width));
  m.setValue(QStringLiteral("PageCropHeightField"), settings::Value(height));
}

}  // namespace model
