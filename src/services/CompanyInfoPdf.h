#pragma once

#include <QString>

#include "settings/SettingsDictionary.h"

namespace services {

// The company info PDF a set of preferences names is used only once it has
// been chosen, or accepted, on this computer: a job or defaults made
// elsewhere may name any file here. Beside the path the preferences keep
// which computer took it, as a digest that says nothing else about it.
QString CompanyInfoPdfComputerKey();
QString ThisComputerDigest();

// Records that the user chose or accepted the preferences' path here.
void TakeCompanyInfoPdfHere(settings::Dictionary& prefs);

// The path the marks may read for these values of the path and its
// computer key: the path when it was taken on this computer, else nothing
// (the default artwork).
QString CompanyInfoPdfForMarks(const QString& path, const QString& computer);

// Before output: when the open job's preferences would place a company info
// PDF that was not taken on this computer and is a readable PDF here, asks
// whether to use it. Yes takes it here and writes the job's preferences (the
// job is then modified); No leaves the job as it is, the output places the
// default artwork and the question is not asked again while the job stays
// open. Nothing is asked when the bar is off or the file is not usable.
void AskAboutCompanyInfoPdfFromElsewhere();

}  // namespace services
