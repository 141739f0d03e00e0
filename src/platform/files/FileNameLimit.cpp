/*
 * Measures names in encoded bytes rather than characters, and cuts one that is over its budget.
 * The cut name is joined from the start of the stem, a hash mark and the extension. The mark is
 * never shortened; the extension is dropped when both do not fit.
 */
#include "platform/files/FileNameLimit.h"

#include <QCryptographicHash>
#include <QFile>

namespace platform {

namespace {

// An extension longer than this is part of the name rather than a type.
constexpr int kLongestExtension = 16;

}  // namespace

int FileNameBytes(const QString& name) { return int(QFile::encodeName(name).size()); }

QString FitFileName(const QString& name, int reservedBytes) {
  const int budget = kFileNameMaxBytes - reservedBytes;
  if (FileNameBytes(name) <= budget) return name;

  QString extension;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The dot counts towards the limit, and a name that merely starts with a dot has no extension.
  if (dot > 0 && name.size() - dot <= kLongestExtension) extension = name.mid(dot);
  const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256).toHex();
  const QString mark = QLatin1Char('~') + QString::fromLatin1(digest.left(8));
  // For 300 ASCII letters plus ".pdf" with 8 bytes reserved, the budget is 247, the mark takes 9
  // and the extension 4, which leaves 234 for the stem.
  int room = budget - FileNameBytes(mark + extension);
  if (room < 0) {
    extension.clear();
    room = budget - FileNameBytes(mark);
  }

  // Whole characters only: a surrogate pair stays together.
  const QString stem = name.left(name.size() - extension.size());
  QString kept;
  int used = 0;
  for (qsizetype i = 0; i < stem.size();) {
    const qsizetype length = stem.at(i).isHighSurrogate() && i + 1 < stem.size() ? 2 : 1;
    const QString character = stem.mid(i, length);
    const int bytes = FileNameBytes(character);
    if (used + bytes > room) break;
    kept += character;
    used += bytes;
    i += length;
  }
  return kept + mark + extension;
}

}  // namespace platform
