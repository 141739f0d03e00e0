#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/files/CheckedSaveFile.h"

namespace output {

class HoldingFolder;

// Puts the files of a run into the output folder a whole form at a time.
//
// The sides of a form that come before its last side are written into a
// holding folder of their own and moved into the output folder once the last
// side is written too; a side that fails takes the rest of its form with it,
// as a one-file run drops its whole file: no half form reaches the press, and
// the files of that form from an earlier run stay as they were. With no
// holding folder to be had, the sides wait in the batch beside their final
// names instead.
//
// The complete files are synced and renamed into place a batch at a time, at
// the end of a form: a sync per file made a run wait on the disk longer than
// its sides took to impose. Whatever the writer still holds when it goes is
// dropped, and the earlier files under those names stay.
class FormWriter {
 public:
  // Something the user is to be told once the run has ended.
  struct Notice {
    QString message;
    QString explanation;
  };

  explicit FormWriter(const QString& outputFolder);
  ~FormWriter();
  FormWriter(const FormWriter&) = delete;
  FormWriter& operator=(const FormWriter&) = delete;

  // The batch a side's complete files are closed into.
  platform::SaveBatch& saves() { return saves_; }

  // Where the next side's file goes: the holding folder while its form goes
  // on after it, the output folder otherwise.
  QString folderFor(bool formGoesOn);

  // The side in hand was written into `files`; more sides of its form follow
  // when `formGoesOn`. A form's last side puts the complete forms into place
  // once the batch is full, or at once when their files are not in it.
  QList<Notice> sideWritten(const QStringList& files, bool formGoesOn);
  // The side in hand, which named `files`, failed: none of them, nor the
  // files of its form's sides before it, are the run's. The forms before it
  // are complete and go into place.
  QList<Notice> sideFailed(const QStringList& files);
  // Sides of the form in hand written and held until it is complete.
  int sidesHeld() const { return formSides_; }

  // Puts everything written into place, a form cut short by a cancel with
  // the sides it has, as every side written before the cancel.
  QList<Notice> finish();

  // The files written, where they are now, in the order they were written.
  const QStringList& files() const { return exported_; }
  // The sides written, less those whose files did not reach their place.
  int sidesWritten() const { return written_; }

  // A form's last side puts the batch into place once it holds this many.
  static constexpr int kFilesPerSync = 64;

 private:
  QList<Notice> putInPlace();
  void moveHeldIntoPlace(QList<Notice>& notices);
  // Forgets `file` as written: it is not in its place.
  void unlist(const QString& file);

  QString outputFolder_;
  // Made when a form first has a side to hold; declared before the batch so
  // that the batch's files in it go before it does.
  std::unique_ptr<HoldingFolder> folder_;
  platform::SaveBatch saves_;
  // The held files of every form not yet in place, complete or not.
  QStringList held_;
  // Those of the form in hand, and its sides they came from.
  QStringList formFiles_;
  int formSides_ = 0;
  // Where the form in hand's files start in the batch.
  int formStart_ = 0;
  QStringList exported_;
  int written_ = 0;
};

}  // namespace output
