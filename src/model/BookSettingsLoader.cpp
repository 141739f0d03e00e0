#include "model/BookSettingsLoader.h"

namespace model {

namespace {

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

}  // namespace model
