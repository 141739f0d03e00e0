#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace services {

// The Select dialogs over base::FileDialogs. Each starts in initialFolder when given, else in the folder remembered in
// LocalSettings under folderKey, else in LastDialogFolder; an empty title
// gives the dialog's own. The folder of the choice is remembered under
// folderKey and as LastDialogFolder. A cancel returns std::nullopt and
// changes nothing.
std::optional<QString> SelectPDFDocument(const QString& title, const QString& initialFolder, const QString& folderKey);
std::optional<QString> SelectImageDocument(const QString& title, const QString& initialFolder,
                                           const QString& folderKey);
// Remembers the chosen folder itself.
std::optional<QString> SelectFolder(const QString& title, const QString& initialFolder, const QString& folderKey);
// Job documents of both extensions.
std::optional<QString> SelectLayoutFile(const QString& title, const QString& initialFolder, const QString& folderKey);
// Several PDFs; remembers the folder of the first.
std::optional<QStringList> SelectPDFDocuments(const QString& title, const QString& initialFolder,
                                              const QString& folderKey);

}  // namespace services
