/*
 * Turns stored book settings into the model behind the settings window, and lists the setting keys
 * that hold numbers. Both functions walk one table that pairs a control's name with a kind: the
 * kind picks the conversion on loading and decides which keys are listed. A control added to the
 * table therefore reaches both, while the key list also draws on a fixed set of names and on the
 * default document settings.
 */
#include "model/BookSettingsLoader.h"

#include "settings/JobDatabaseSchema.h"

namespace model {

namespace {

// Length and Number load as doubles, Count and Choice as whole numbers, Check as a bool and Press
// as text. Only Count and Choice bring extra Match and Auto keys with them.
enum class Kind { Length, Number, Count, Choice, Check, Press };

struct Control {
  const char* name;
  Kind kind;
};

// The window's settings-bound controls in the order it creates them: the
// hidden page panel first, then the "Page", "Paper" and "Options" tabs.
constexpr Control kControls[] = {
    {"FoldingGripperCheckBox", Kind::Check},
    {"GripperFieldOriginal", Kind::Length},
    {"LeadingEdgeFieldOriginal", Kind::Length},
    {"VersionInfoField", Kind::Count},
    {"MediaHeightFieldMax", Kind::Length},
    {"MediaWidthFieldMax", Kind::Length},
    {"FoldingGripperGapField", Kind::Length},
    {"OutputMethodPopup", Kind::Choice},
    {"MachinePopup", Kind::Press},
    {"SignatureHeightField", Kind::Length},
    {"SignatureWidthField", Kind::Length},
    {"PlatePerfectingCenterField", Kind::Length},
    {"GripperTypePopup", Kind::Choice},
    {"GripperAllowPopup", Kind::Choice},
    {"ImposingStylePopup", Kind::Choice},
    {"SingleCutCheck", Kind::Check},
    {"JobTypePopup", Kind::Choice},
    {"SignaturePerFormPopup", Kind::Choice},
    {"PagerepeatVerticalPopup", Kind::Choice},
    {"PagerepeatHorizontalPopup", Kind::Choice},
    {"BindingAxisPopupMenu", Kind::Choice},
    {"VerticalRepeatField", Kind::Count},
    {"HorizontalRepeatField", Kind::Count},
    {"VerticalFoldingGapField", Kind::Length},
    {"HorizontalFoldingGapField", Kind::Length},
    {"LinksPerFormField", Kind::Count},
    {"LeadingEdgeField", Kind::Length},
    {"PageCropHeightField", Kind::Length},
    {"PageBleedField", Kind::Length},
    {"PageCropWidthField", Kind::Length},
    {"PageScaleHorizontalField", Kind::Number},
    {"PageScaleVerticalField", Kind::Number},
    {"PageOrderPopupMenu", Kind::Choice},
    {"BindingMethodPopup", Kind::Choice},
    {"CreepCheckBox", Kind::Check},
    {"BindingDefaultGapField", Kind::Length},
    {"PaperTurningPopupMenu", Kind::Choice},
    {"GripperField", Kind::Length},
    {"PlateOffsetFieldPopup", Kind::Choice},
    {"PlateOffsetXField", Kind::Length},
    {"PlateOffsetYField", Kind::Length},
    {"MediaHeightField", Kind::Length},
    {"TrimOutputPDFCheck", Kind::Check},
    {"MediaWidthField", Kind::Length},
};

}  // namespace

BookSettingsModel LoadBookSettingsModel(const settings::Dictionary& signature) {
  BookSettingsModel m;
  // This control is not in the table: it starts at 0 whatever the dictionary holds.
  m.setControl(QStringLiteral("FoldingSettingsPopupMenu"), settings::Value(0), settings::Value(0));
  for (const Control& c : kControls) {
    const QString name = QString::fromLatin1(c.name);
    const bool stored = signature.hasKey(name);
    const settings::Value v = signature.value(name);
    settings::Value shown;
    switch (c.kind) {
      case Kind::Length:
      case Kind::Number:
        shown = settings::Value(v.toDouble());
        break;
      case Kind::Count:
      case Kind::Choice:
        shown = settings::Value(v.toInt());
        break;
      case Kind::Check:
        // An absent check box or press stays out of the model instead of being set to a converted
        // blank: continue goes on to the next control, past setControl. The numeric kinds have no
        // such test and are set even when their key is absent.
        if (!stored) continue;
        shown = settings::Value(v.toBool());
        break;
      case Kind::Press:
        if (!stored) continue;
        shown = settings::Value(v.toText());
        break;
    }
    m.setControl(name, shown, shown);
  }
  m.WindowOpened = true;
  return m;
}

QStringList BookSettingsNumberKeys() {
  QStringList keys;
  const auto add = [&keys](const QString& key) {
    // Names that differ only in case count as one key, and the first spelling added stays.
    if (!keys.contains(key, Qt::CaseInsensitive)) keys << key;
  };
  for (const Control& c : kControls) {
    if (c.kind == Kind::Check || c.kind == Kind::Press) continue;
    const QString name = QString::fromLatin1(c.name);
    add(name);
    // VerticalRepeatField, a Count, gives three keys: itself, VerticalRepeatFieldMatch and
    // VerticalRepeatFieldAuto. PageBleedField, a Length, gives just its own.
    if (c.kind == Kind::Count || c.kind == Kind::Choice) {
      add(name + QStringLiteral("Match"));
      add(name + QStringLiteral("Auto"));
    }
  }
  // The numbers the creep setup and the pagination keep beside the window's.
  for (const char* key :
       {"RealCreepPagenumberField", "SectionCountPopupmenu", "CreepMethodPopupmenu", "CreepGSMEditfield",
        "CreepPaperTypePopupmenu", "CreepSingleValueEditfield", "SelectedPaginationID", "AutoPaginationIDField"})
    add(QString::fromLatin1(key));
  settings::Dictionary defaults;
  settings::SetDefaultDocumentSettings(defaults, 0, 0);
  // Defaults are picked by the kind of their value, so a new numeric default joins the list
  // without an entry here.
  for (int i = 0; i < defaults.count(); ++i)
    if (defaults.valueAt(i).isNumber()) add(defaults.keyAt(i));
  return keys;
}

}  // namespace model
