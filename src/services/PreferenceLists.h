#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace services {

// One row of a list the preferences window builds at run time.
struct PreferenceListRow {
  QString text;
  bool separator = false;
  // The stored choice names something this computer does not have: the row
  // keeps the choice until the user picks another.
  bool missing = false;
};

// The visible plain files of a folder whose names end in suffix (any letter
// case), by name; sub-folders and hidden files are left out.
QStringList FolderFilesEndingIn(const QString& folder, const QString& suffix);

// "Default", the user's profiles, a separator, the installed profiles. A
// profile listed twice stays twice, the user's copy first.
QVector<PreferenceListRow> OutputProfileRows(const QString& userFolder, const QString& installedFolder,
                                             const QString& stored);
// "Default Color Bar", a separator, the PDF files of the user's colour bars.
QVector<PreferenceListRow> ColorBarRows(const QString& folder, const QString& stored);
// The default font, a separator, every installed font.
QVector<PreferenceListRow> SlugFontRows(const QString& defaultFont, const QStringList& installed,
                                        const QString& stored);

// What a missing row says about itself.
QString MissingChoiceNote();

}  // namespace services
