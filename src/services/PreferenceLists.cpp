/*
 * Builds the rows of preference lists whose choices depend on what the computer holds. Each list
 * starts from its fixed row, if it has one, takes in names from folders or from the caller, and
 * ends in keepStored, so that a saved choice no longer found still has a row. Nothing is cached:
 * folders are read again on each call.
 */
#include "services/PreferenceLists.h"

#include <QDir>
#include <QFileInfo>

namespace services {

namespace {

void addNames(QVector<PreferenceListRow>& rows, const QStringList& names) {
  for (const QString& n : names) rows.push_back({n, false, false});
}

void addSeparator(QVector<PreferenceListRow>& rows) { rows.push_back({QString(), true, false}); }

// A stored choice no row carries would be replaced by the first row as soon
// as the list selects it, and saved so: it gets a row of its own, right
// after the first, marked missing.
QVector<PreferenceListRow> keepStored(QVector<PreferenceListRow> rows, const QString& stored) {
  if (stored.trimmed().isEmpty()) return rows;
  // Letter case is ignored, so a stored "Bar.PDF" is found in the row "bar.pdf" and gets no second
  // row.
  for (const PreferenceListRow& r : rows)
    if (!r.separator && r.text.compare(stored, Qt::CaseInsensitive) == 0) return rows;
  // With "Default Color Bar", a separator and "a.pdf", a stored "b.pdf" lands at index 1, before
  // the separator. An empty list has no index 1 and takes it at 0.
  rows.insert(rows.isEmpty() ? 0 : 1, PreferenceListRow{stored, false, true});
  return rows;
}

}  // namespace

QStringList FolderFilesEndingIn(const QString& folder, const QString& suffix) {
  QStringList names;
  // QDir reads an empty path as the current directory, so an unset folder would otherwise list
  // unrelated files.
  if (folder.isEmpty()) return names;
  const QFileInfoList items =
      QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& item : items)
    if (!item.isHidden() && item.isFile() && item.fileName().endsWith(suffix, Qt::CaseInsensitive))
      names << item.fileName();
  return names;
}

QVector<PreferenceListRow> OutputProfileRows(const QString& userFolder, const QString& installedFolder,
                                             const QString& stored) {
  QVector<PreferenceListRow> rows{{QStringLiteral("Default"), false, false}};
  addNames(rows, FolderFilesEndingIn(userFolder, QStringLiteral(".icc")));
  addSeparator(rows);
  addNames(rows, FolderFilesEndingIn(installedFolder, QStringLiteral(".icc")));
  return keepStored(rows, stored);
}

QVector<PreferenceListRow> ColorBarRows(const QString& folder, const QString& stored) {
  QVector<PreferenceListRow> rows{{QStringLiteral("Default Color Bar"), false, false}};
  addSeparator(rows);
  addNames(rows, FolderFilesEndingIn(folder, QStringLiteral(".pdf")));
  return keepStored(rows, stored);
}

QVector<PreferenceListRow> SlugFontRows(const QString& defaultFont, const QStringList& installed,
                                        const QString& stored) {
  QVector<PreferenceListRow> rows;
  if (!defaultFont.isEmpty()) {
    rows.push_back({defaultFont, false, false});
    addSeparator(rows);
  }
  addNames(rows, installed);
  return keepStored(rows, stored);
}

QString MissingChoiceNote() { return QStringLiteral("Not installed on this computer"); }

}  // namespace services
