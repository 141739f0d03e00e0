/*
 * Gives generator tools their shared main and the output steps that their callbacks use.
 * runGenerator sets up Qt and the folder, then runs the callback; the writers and the JPEG encoder
 * report failure by throwing std::runtime_error, which it turns into exit code 1. Both writers
 * fill a temporary file first, so a failure while writing leaves an earlier result in place.
 */
#include "ToolSupport.h"

#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace tools {

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot create " + path.toStdString());
  if (file.write(bytes) != bytes.size()) throw std::runtime_error("cannot write " + path.toStdString());
  // Until commit succeeds the target is untouched; a throw before it lets the QSaveFile destructor
  // discard the temporary file.
  if (!file.commit()) throw std::runtime_error("cannot finish " + path.toStdString());
}

void writeZipArchive(const QString& path, const std::vector<ArchiveEntry>& entries, const QDateTime& stamp) {
  const QString scratch = path + QStringLiteral(".part");
  // ZIP_EXCL makes zip_open fail on an existing file, so a leftover from an interrupted run has to
  // go first.
  QFile::remove(scratch);
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(scratch).constData(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!archive) throw std::runtime_error("cannot create archive " + scratch.toStdString());
  // Always throws, so code after a call to it may rely on the checked value.
  auto fail = [&](const QString& what) {
    zip_discard(archive);
    QFile::remove(scratch);
    throw std::runtime_error(what.toStdString());
  };
  const time_t mtime = static_cast<time_t>(stamp.toSecsSinceEpoch());
  for (const ArchiveEntry& entry : entries) {
    const QByteArray name = entry.name.toUtf8();
    zip_int64_t index = -1;
    if (entry.name.endsWith(QLatin1Char('/'))) {
      index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
      // libzip reads the buffer only when the archive is closed, so it gets
      // its own copy.
      void* copy = ::malloc(static_cast<size_t>(entry.bytes.size()) + 1);
      if (!copy) fail(QStringLiteral("out of memory"));
      ::memcpy(copy, entry.bytes.constData(), static_cast<size_t>(entry.bytes.size()));
      // The final 1 hands the copy to libzip, which frees it with the source; only when no source
      // was made is it freed here.
      zip_source_t* source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(entry.bytes.size()), 1);
      if (!source) {
        ::free(copy);
        fail(QStringLiteral("cannot add ") + entry.name);
      }
      // A repeated file name replaces the earlier entry, whereas zip_dir_add fails on a repeated
      // folder.
      index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      // The archive owns the source only after a successful add.
      if (index < 0) zip_source_free(source);
    }
    if (index < 0) fail(QStringLiteral("cannot add ") + entry.name);
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), mtime, 0);
  }
  // A failed zip_close leaves the archive open, so fail can still discard it.
  if (zip_close(archive) != 0) fail(QStringLiteral("cannot finish archive ") + scratch);
  // QFile::rename does not replace an existing file.
  QFile::remove(path);
  if (!QFile::rename(scratch, path)) throw std::runtime_error("cannot rename " + scratch.toStdString());
}

QByteArray jpegBytes(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(quality);
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
    throw std::runtime_error("cannot encode JPEG: " + writer.errorString().toStdString());
  return bytes;
}

int runGenerator(int argc, char** argv, const char* name, const std::function<void(const QString& folder)>& generate) {
  // Must precede the argc check: Qt removes the options it knows, so "tool -platform offscreen
  // out" leaves argc at 2.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
    return 2;
  }
  try {
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make the resource folder");
    generate(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  return 0;
}

}  // namespace tools
