#pragma once

#include <QString>
#include <optional>

namespace services {

// The open job's document file, if it has one.
std::optional<QString> GetDocumentFile();

// Drops the characters that output file names must not carry:
// / \ * ~ ^ ' and `.
QString CleanFileName(const QString& name);

// A file name for an output folder: CleanFileName, then control characters,
// colons and leading dots removed, so that a name taken from a job or a
// linked file can neither leave the folder nor hide in it.
QString SafeOutputFileName(const QString& name);

// The name ends in ".tfdd" or ".tfd3", in any letter case.
bool HasJobExtension(const QString& name);
// The same test on a file's name.
bool IsJobDocument(const QString& path);
// The name ends in ".pdf", in any letter case.
bool IsPDFFile(const QString& path);

// Whether the path stands for a file that is there but cannot be reached
// by this name: a part of its name on disk is not UTF-8, so the text handed
// to the program (by the command line or the desktop) lost those bytes.
bool HasUnreadableName(const QString& path);

// Shows the folder that holds the file in the desktop's file manager. No
// shell is involved: the folder is handed to the desktop as a URL, so no
// character of the path can be read as a command. Nothing happens for an
// empty path or a missing file.
void RevealInFinder(const QString& path);

// The user guide: only the topic "UserGuide" (any case) opens it, with the
// desktop's viewer; a missing guide is reported.
void OpenUserGuide(const QString& topic);

// The display text of a length in the current unit ("35.3 mm", "1 in").
QString FormatMeasurementText(double points);

}  // namespace services
