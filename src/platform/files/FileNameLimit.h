#pragma once

#include <QString>

namespace platform {

// The longest file name, in bytes as the file system stores it, that the
// file systems we write to take (NAME_MAX).
constexpr int kFileNameMaxBytes = 255;

// The bytes the name takes on disk.
int FileNameBytes(const QString& name);

// The name itself when it leaves room for reservedBytes more within the
// limit (a prefix, a suffix such as SQLite's "-journal"), else the name cut
// to fit: its extension kept, its stem shortened at a character boundary and
// followed by "~" and a digest of the whole name, so that two long names that
// differ only past the cut still get different short names, and the same
// name always gets the same one.
QString FitFileName(const QString& name, int reservedBytes);

}  // namespace platform
