#pragma once

#include <QStringList>

#include "model/BookSettingsModel.h"
#include "settings/SettingsDictionary.h"

namespace model {

// The book settings window as it opens on these book settings (the job's
// SignatureSettings), for the paths that apply the book settings without
// showing the window: the page size taken from a linked PDF, and the OK of
// the pagination window for a new book. Every settings-bound control of the
// window shows its key's value in its own kind, and shows it both as its
// current and as its opened value:
// - pop-ups their list index and whole-number fields their count (Int32),
// - length and scale fields their number (Double, points or per cent),
// - check boxes their Boolean,
// - the press pop-up the stored press name;
// an absent key shows as 0 (the first item of a pop-up). An absent check box
// or press stays out of the model, so that an apply that does not touch it
// leaves its key absent, as the window does. The two size pop-ups are left
// out: the model never reads them and the apply never writes them. The
// folding-values choice starts at its first item, as in every new window.
// The model counts as opened.
BookSettingsModel LoadBookSettingsModel(const settings::Dictionary& signature);

// The book settings keys that hold a number: the window's length, scale,
// whole-number and pop-up controls, the copies of them the pagination keeps
// (the control's key with "Match" or "Auto" after it) and the numbers of its
// own, the creep setup's numbers, and the numbers a new job starts with. A
// text found under one of them is damage.
QStringList BookSettingsNumberKeys();

}  // namespace model
