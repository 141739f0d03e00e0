#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace tools {

// Writes bytes to a file in one piece: a temporary file beside it, renamed
// into place when complete. Throws std::runtime_error on failure.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// One entry of an archive: a "/"-separated path relative to the archive root
// (a folder entry ends with "/") and its bytes.
struct ArchiveEntry {
  QString name;
  QByteArray bytes;
};

// Writes a ZIP archive with the entries in the given order, each stamped with
// the given time (a fixed time keeps the build reproducible).
void writeZipArchive(const QString& path, const std::vector<ArchiveEntry>& entries,
                     const QDateTime& stamp = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));

// A picture encoded as JPEG bytes; throws when the encoder is missing.
QByteArray jpegBytes(const QImage& image, int quality = 90);

// The whole of a generator's main: a GUI application (offscreen), the one
// argument (the resource folder, made when missing) handed to `generate`,
// usage errors exit 2, a thrown std::exception is printed under `name` and
// exits 1.
int runGenerator(int argc, char** argv, const char* name, const std::function<void(const QString& folder)>& generate);

}  // namespace tools
