#include "output/FormWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "base/Log.h"
#include "output/HoldingFolder.h"

namespace output {

FormWriter::FormWriter(const QString& outputFolder) : outputFolder_(outputFolder) {}

FormWriter::~FormWriter() = default;

QString FormWriter::folderFor(bool formGoesOn) {
  if (!formGoesOn) return outputFolder_;
  if (!folder_) {
    folder_ = std::make_unique<HoldingFolder>(outputFolder_);
    if (!folder_->isValid())
      base::Log::write(QStringLiteral("No folder to hold the sides of a form in: ") + folder_->errorString());
  }
  return folder_->isValid() ? folder_->path() : outputFolder_;
}

QList<FormWriter::Notice> FormWriter::sideWritten(const QStringList& files, bool formGoesOn) {
  exported_ << files;
  ++written_;
  if (formGoesOn) {
    held_ << files;
    formFiles_ << files;
    ++formSides_;
    return {};
  }
  formFiles_.clear();
  formSides_ = 0;
  formStart_ = saves_.size();
  // Files the engine wrote in place itself go on at once.
  if (saves_.size() == 0 || saves_.size() >= kFilesPerSync) return putInPlace();
  return {};
}

QList<FormWriter::Notice> FormWriter::sideFailed(const QStringList& files) {
  // A file of the failed side's name is not this run's, nor are the files of
  // its form's other sides.
  saves_.cancelFrom(formStart_);
  for (const QString& file : files + formFiles_) exported_.removeAll(file);
  written_ -= formSides_;
  formSides_ = 0;
  const QString output = QFileInfo(outputFolder_).absoluteFilePath();
  for (const QString& file : formFiles_) {
    if (!held_.contains(file)) continue;
    // A side held beside its final name went with the batch: what is under
    // that name is an earlier run's, and stays.
    if (QFileInfo(file).isFile() && QFileInfo(file).absolutePath() != output) QFile::remove(file);
    held_.removeAll(file);
  }
  formFiles_.clear();
  return putInPlace();
}

QList<FormWriter::Notice> FormWriter::finish() { return putInPlace(); }

// The complete forms' files first, then the held sides of those forms beside
// them.
QList<FormWriter::Notice> FormWriter::putInPlace() {
  QList<Notice> notices;
  for (const platform::SaveBatch::Failure& failed : saves_.commit()) {
    base::Log::write(QStringLiteral("Could not write %1: %2").arg(failed.target, failed.error));
    notices << Notice{QStringLiteral("Error on Imposition"), QStringLiteral("The file ") +
                                                                 QFileInfo(failed.target).fileName() +
                                                                 QStringLiteral(" could not be written: ") + failed.error};
    unlist(failed.target);
  }
  moveHeldIntoPlace(notices);
  formStart_ = 0;
  return notices;
}

void FormWriter::moveHeldIntoPlace(QList<Notice>& notices) {
  const QString output = QFileInfo(outputFolder_).absoluteFilePath();
  for (const QString& file : held_) {
    // A side that was never written, or one held beside its final name.
    if (!QFileInfo(file).isFile() || QFileInfo(file).absolutePath() == output) continue;
    const QString target = QDir(outputFolder_).filePath(QFileInfo(file).fileName());
    std::error_code error;
    // A rename within one folder tree replaces the earlier file in one step.
    std::filesystem::rename(QFile::encodeName(file).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error) {
      base::Log::write(QStringLiteral("Could not move %1 into the output folder: %2")
                           .arg(file, QString::fromStdString(error.message())));
      notices << Notice{QStringLiteral("Error on Imposition"), QStringLiteral("The file ") +
                                                                   QFileInfo(target).fileName() +
                                                                   QStringLiteral(" could not be put into the output folder.")};
      // It goes with the holding folder: it is not among the files written.
      unlist(file);
      continue;
    }
    // The held files are the last ones written: looked for from the end, a
    // long run's list is not gone through once for every side it held.
    const int at = int(exported_.lastIndexOf(file));
    if (at >= 0) exported_[at] = target;
  }
  held_.clear();
}

void FormWriter::unlist(const QString& file) {
  if (exported_.removeAll(file) > 0) --written_;
}

}  // namespace output
