/*
 * Checks, repairs and saves the global preferences, and applies the parts of them that name files.
 * SaveEditedPreferences copies the checked values out of the store's dictionary, stops at the
 * first failed check, and otherwise writes to the job or to the local defaults.
 * NormaliseParkedPreferences belongs before that, when the window opens, because it replaces
 * values that would make a later save fail where the user cannot see them. The colour bar code
 * works on the open job's state instead and leaves the dictionary alone.
 */
#include "services/PreferencesSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "services/JobStoreOps.h"
#include "services/PageRasteriser.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace services {

PreferencesChecks PreferencesChecksOf(const settings::Dictionary& prefs, bool slugFontSelected) {
  auto length = [&](const char* key) { return prefs.value(QString::fromLatin1(key)).toDouble(); };
  PreferencesChecks c;
  c.slugTextSize = prefs.value(QStringLiteral("SlugTextSizeField")).toText();
  c.slugFontSelected = slugFontSelected;
  c.cropMarkLineWidth = length("CropMarklineWidthField");
  c.cropMarkLength = length("CropMarkLengthField");
  c.foldingMarkLineWidth = length("FoldingMarklineWidthField");
  c.foldingMarkLength = length("FoldingMarkLengthField");
  c.horizontalFoldingGap = length("HorizontalFoldingGapField");
  return c;
}

// The checks run in the order of their numbers and stop at the first failure, so one save attempt
// reports one fault. The slug size is still text here and is read with the locale of the current
// units. The limits differ: a mark length of exactly 1 fails, while a folding gap of exactly 0
// passes.
int FirstFailedPreferenceCheck(const PreferencesChecks& c) {
  // Written so that a NaN fails every check it takes part in.
  if (!(settings::ReadLocaleNumber(c.slugTextSize, settings::Store::current().units.locale) > 0)) return 0;
  if (!c.slugFontSelected) return 1;
  if (!(c.cropMarkLineWidth > 0)) return 3;
  if (!(c.cropMarkLength > 1)) return 4;
  if (!(c.foldingMarkLineWidth > 0)) return 5;
  if (!(c.foldingMarkLength > 1)) return 6;
  if (!(c.horizontalFoldingGap >= 0)) return 7;
  return -1;
}

// Each replaced value comes from a freshly filled factory dictionary, and its key goes into the
// returned list. Keys outside the two tables are left as they are.
QStringList NormaliseParkedPreferences(settings::Dictionary& prefs) {
  settings::Dictionary factory;
  settings::SetFactoryGlobalPreferences(factory);
  QStringList reset;
  auto put = [&](const QString& key) {
    prefs.set(key, factory.value(key));
    reset << key;
  };
  // The pop-ups, by the number of their rows.
  const struct {
    const char* key;
    int rows;
  } popups[] = {{"PDFStandardPopupmenu", 6},
                {"Colormodepopupmenu", 3},
                {"PDFVersionPopupmenu", 5},
                {"OutputNamingSchemePopupMenu", 2}};
  for (const auto& p : popups) {
    const QString key = QString::fromLatin1(p.key);
    const settings::Value v = prefs.value(key);
    if (!prefs.hasKey(key)) continue;  // an absent key reads as the first row
    const double row = v.toDouble();
    // Only whole row numbers from 0 to rows - 1 stay: with 6 rows, 5 is kept, while 6, -1, 2.5 and
    // a value that is not a number are reset. The range test is negated so that a NaN fails it
    // too.
    if (!v.isNumber() || !(row >= 0 && row < p.rows) || row != std::floor(row)) put(key);
  }
  // The lengths the checks test, and the gaps a new job starts with.
  const struct {
    const char* key;
    double above;
    bool orEqual;
  } lengths[] = {{"FoldingMarklineWidthField", 0, false},
                 {"FoldingMarkLengthField", 1, false},
                 {"HorizontalFoldingGapField", 0, true},
                 {"VerticalFoldingGapField", 0, true},
                 {"FoldingMarkOffsetField", -1e6, true}};
  for (const auto& l : lengths) {
    const QString key = QString::fromLatin1(l.key);
    const double v = prefs.value(key).toDouble();
    // The lower limit is inclusive only where orEqual is set: a FoldingMarkLengthField of 1 is
    // reset, a HorizontalFoldingGapField of 0 is kept. For FoldingMarkOffsetField the magnitude
    // test is the real limit, so negative offsets above -1e6 stay.
    const bool ok = std::isfinite(v) && std::fabs(v) < 1e6 && (l.orEqual ? v >= l.above : v > l.above);
    if (!ok) put(key);
  }
  return reset;
}

// The path must be absolute, so the result does not depend on the working directory. The type is
// tested before the file is opened, since opening a pipe could block. The read takes 8 bytes
// beyond the 1024, enough for a "%PDF-" that starts right after them.
bool IsUsableCompanyInfoPdf(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile() || !info.isReadable()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // A PDF may carry up to 1024 bytes of anything before its header.
  return file.read(1024 + 8).contains("%PDF-");
}

int PreferencesTabForArea(const QString& area) {
  static const struct {
    const char* area;
    int tab;
  } tabs[] = {{"Slugline", 3}, {"CompanyInfo", 3}, {"ColorBar", 2}, {"GrayBar", 2},
              {"CropMark", 1}, {"FoldingMark", 1}, {"Laymark", 1}};
  for (const auto& t : tabs)
    if (area.compare(QLatin1String(t.area), Qt::CaseInsensitive) == 0) return t.tab;
  return -1;
}

// When saved is false, failedCheck tells the cases apart: 0 or more means a check stopped the
// save, -1 means there were no preferences, the write failed or an exception came up.
PreferencesSaveResult SaveEditedPreferences(PreferencesTarget target, bool slugFontSelected) {
  PreferencesSaveResult result;
  try {
    settings::Store& store = settings::Store::current();
    if (!store.GlobalPreferences) return result;
    result.failedCheck = FirstFailedPreferenceCheck(PreferencesChecksOf(*store.GlobalPreferences, slugFontSelected));
    if (result.failedCheck >= 0) {
      base::ShowOperationError(QStringLiteral("PreferenceError"), result.failedCheck);
      return result;
    }
    if (target == PreferencesTarget::Job) {
      result.saved = JobStoreOps::current().SaveJobPreferences();
    } else {
      result.saved = settings::SaveGlobalPreferences();
      if (result.saved) base::ShowMessage(QStringLiteral("Preferences Saved as Default"));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences W Engine-003"));
    result.saved = false;
  }
  return result;
}

void ApplyCustomColorBar(int listIndex, const QString& name, bool warn) {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || listIndex < 0) return;
  if (listIndex == 0) {
    state->CustomColorBarFile.clear();
    return;
  }
  const QString folder = settings::Store::current().folders.UserColorBarsFolder;
  // The name comes from a job file: only a plain name inside the folder.
  const bool plain = !name.isEmpty() && QFileInfo(name).fileName() == name && name != QStringLiteral("..") &&
                     !name.contains(QLatin1Char('\\'));
  const QString file = plain && !folder.isEmpty() ? QDir(folder).filePath(name) : QString();
  const QFileInfo info(file);
  // A refused name or an unset folder left the path empty, so both end in the same fallback as a
  // deleted file.
  if (file.isEmpty() || !info.isFile() || !info.isReadable()) {
    base::Log::write(QStringLiteral("Colour bar not found, the default bar is used: ") + name);
    state->CustomColorBarFile.clear();
    if (warn)
      base::ShowMessageWithExplanation(
          QStringLiteral("The colour bar \"%1\" was not found").arg(name),
          QStringLiteral("The default colour bar is used. Pick another colour bar in the preferences to change it."));
    return;
  }
  state->CustomColorBarFile = file;
  const QImage picture = RenderPDFPageToPicture(file, 1);
  if (!picture.isNull()) state->CustomColorBarPicture = picture;
}

}  // namespace services
