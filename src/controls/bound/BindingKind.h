#pragma once

#include <functional>

#include "controls/bound/BoundSettings.h"

namespace controls {

// One kind per bound class; a window's UpdateControltoDictionary picks the
// kinds it commits.
enum class BindingKind {
  SignatureCheckBoxClass,
  MasterItemCheckBoxClass,
  MasterItemRadioButtonClass,
  LocalSettingsCheckBoxClass,
  PreferencesCheckBoxClass,
  SignatureSizeFieldClass,
  SignatureCreepSizeFieldClass,
  PreferencesSizeFieldClass,
  LocalSettingsSizeFieldClass,
  MasterItemSizeFieldClass,
  SizeFieldClass,
  LbelSizeDisplayClass,
  SignatureDoubleFieldClass,
  SignaturePopupClass,
  MasterItemPopupClass,
  PreferencesPopupClass,
  LocalSettingsPopupClass,
  SignaturePopupTextClass,
  MasterItemPopupClassWithItem,
  MasterItemComboClassWithItem,
  SignatureMachinePopupClass,
  PreferencesPopupNameMatchClass,
  SignatureIntegerFieldClass,
  MasterItemIntegerFieldClass,
  IntegerFieldClass,
  LocalsettingsIntegerFieldClass,
  PreferencesTextFieldClass,
  PreferencesTextAreaFieldClass,
};

// The events a bound control raises to its window.
enum class ControlEvent { Change, Action, Open, LoadMenus, LoadItems, GotFocus, LostFocus, TextChange };

using RaiseEvent = std::function<void(ControlEvent)>;

}  // namespace controls
