// The form writer on its own: sides written into a temporary output folder as
// the engine writes them, into the writer's batch or straight to their names.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>

#include "output/FormWriter.h"
#include "output/HoldingFolder.h"
#include "platform/files/CheckedSaveFile.h"

namespace {

using output::FormWriter;

enum class Write { IntoBatch, Straight };

struct FormWriterTest : ::testing::Test {
  QTemporaryDir root;
  QString out = root.filePath(QStringLiteral("Out"));
  FormWriterTest() { QDir().mkpath(out); }

  static QString name(int form, bool back) {
    return QStringLiteral("Book form %1 (%2).pdf").arg(form).arg(back ? QStringLiteral("Back") : QStringLiteral("Front"));
  }
  QString inOut(int form, bool back) const { return QDir(out).filePath(name(form, back)); }
  static void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  }
  // The side's file, written where the writer says it goes.
  static QString side(FormWriter& writer, int form, bool back, bool formGoesOn, Write how) {
    const QString file = QDir(writer.folderFor(formGoesOn)).filePath(name(form, back));
    if (how == Write::IntoBatch) {
      platform::CheckedSaveFile save(file);
      EXPECT_TRUE(save.open() && save.write(QByteArrayLiteral("this run")) && save.commitInto(writer.saves()));
    } else {
      put(file, "this run");
    }
    return file;
  }
  // Both sides of a form written.
  static void form(FormWriter& writer, int number, Write how) {
    EXPECT_TRUE(writer.sideWritten({side(writer, number, false, true, how)}, true).isEmpty());
    EXPECT_TRUE(writer.sideWritten({side(writer, number, true, false, how)}, false).isEmpty());
  }
  // Everything in the output folder, hidden entries and those a batch has
  // yet to rename included.
  QStringList entries() const {
    return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
};

// A back that fails takes its front with it, whether the front waits in the
// holding folder or in the batch beside its final name: the earlier run's
// files of that form stay as they were, and the form before it lands whole.
TEST_F(FormWriterTest, AFailedBackLeavesNoFrontAndTheFormBeforeItLands) {
  const struct {
    const char* what;
    bool holdingFolder;
    Write how;
  } cases[] = {
      {"held, into the batch", true, Write::IntoBatch},
      {"no holding folder, into the batch", false, Write::IntoBatch},
      {"held, written straight", true, Write::Straight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& name : entries()) QFile::remove(QDir(out).filePath(name));
    put(inOut(2, false), "earlier run");
    put(inOut(2, true), "earlier run");
    std::optional<output::HoldingFolder::ScopedRefusal> refusal;
    if (!c.holdingFolder) refusal.emplace();
    QStringList files;
    int written = 0;
    {
      FormWriter writer(out);
      EXPECT_EQ(writer.folderFor(true) != out, c.holdingFolder);
      form(writer, 1, c.how);
      // The front of form 2 is not in the output folder while its form goes on.
      EXPECT_TRUE(writer.sideWritten({side(writer, 2, false, true, c.how)}, true).isEmpty());
      EXPECT_EQ(read(inOut(2, false)), "earlier run");
      EXPECT_EQ(writer.sidesHeld(), 1);
      EXPECT_TRUE(writer.sideFailed({inOut(2, true)}).isEmpty());
      EXPECT_EQ(writer.sidesHeld(), 0);
      EXPECT_TRUE(writer.finish().isEmpty());
      files = writer.files();
      written = writer.sidesWritten();
    }
    EXPECT_EQ(entries(), (QStringList{name(1, true), name(1, false), name(2, true), name(2, false)}));
    EXPECT_EQ(read(inOut(1, false)), "this run");
    EXPECT_EQ(read(inOut(1, true)), "this run");
    EXPECT_EQ(read(inOut(2, false)), "earlier run");
    EXPECT_EQ(read(inOut(2, true)), "earlier run");
    EXPECT_EQ(files, (QStringList{inOut(1, false), inOut(1, true)}));
    EXPECT_EQ(written, 2);
  }
}

// Complete forms wait in the batch until it holds a sync's worth of files,
// then land together at the end of a form.
TEST_F(FormWriterTest, CompleteFormsLandInBatchesOfASyncsWorth) {
  FormWriter writer(out);
  const int forms = FormWriter::kFilesPerSync / 2;
  for (int number = 1; number < forms; ++number) form(writer, number, Write::IntoBatch);
  EXPECT_FALSE(QFileInfo::exists(inOut(1, false)));
  EXPECT_FALSE(QFileInfo::exists(inOut(1, true)));
  form(writer, forms, Write::IntoBatch);
  EXPECT_EQ(writer.saves().size(), 0);
  for (int number = 1; number <= forms; ++number) {
    EXPECT_EQ(read(inOut(number, false)), "this run") << number;
    EXPECT_EQ(read(inOut(number, true)), "this run") << number;
  }
  // Each held front is listed where it landed, in the order written.
  QStringList landed;
  for (int number = 1; number <= forms; ++number) landed << inOut(number, false) << inOut(number, true);
  EXPECT_EQ(writer.files(), landed);
}

// At a cancel the run finishes: what was written lands, the front of a form
// cut short included, and nothing else of the run is left. A writer that
// goes without finishing (the run failed on its way) lands nothing.
TEST_F(FormWriterTest, FinishingKeepsOnlyWholeFilesAndGoingWithoutItLandsNothing) {
  put(inOut(2, false), "earlier run");
  {
    FormWriter writer(out);
    form(writer, 1, Write::IntoBatch);
    EXPECT_TRUE(writer.sideWritten({side(writer, 2, false, true, Write::IntoBatch)}, true).isEmpty());
    EXPECT_TRUE(writer.finish().isEmpty());
    EXPECT_EQ(writer.files(), (QStringList{inOut(1, false), inOut(1, true), inOut(2, false)}));
    EXPECT_EQ(writer.sidesWritten(), 3);
  }
  EXPECT_EQ(entries(), (QStringList{name(1, true), name(1, false), name(2, false)}));
  EXPECT_EQ(read(inOut(2, false)), "this run");

  for (const QString& name : entries()) put(QDir(out).filePath(name), "earlier run");
  {
    FormWriter writer(out);
    form(writer, 1, Write::IntoBatch);
    EXPECT_TRUE(writer.sideWritten({side(writer, 2, false, true, Write::IntoBatch)}, true).isEmpty());
  }
  EXPECT_EQ(entries(), (QStringList{name(1, true), name(1, false), name(2, false)}));
  for (const QString& name : entries()) EXPECT_EQ(read(QDir(out).filePath(name)), "earlier run") << name.toStdString();
}

// A file whose sync fails is not among the files written, and the printer is
// told which.
TEST_F(FormWriterTest, AFailedSyncDropsTheFileFromTheListWithItsNotice) {
  const QString failing = inOut(1, true);
  const platform::CheckedSaveFile::ScopedSyncHook full(
      [failing](const QString& target) { return target == failing ? ENOSPC : 0; });
  FormWriter writer(out);
  form(writer, 1, Write::IntoBatch);
  form(writer, 2, Write::IntoBatch);
  const QList<FormWriter::Notice> notices = writer.finish();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].message, "Error on Imposition");
  EXPECT_EQ(notices[0].explanation, "The file " + name(1, true) + " could not be written: " +
                                        QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_EQ(writer.files(), (QStringList{inOut(1, false), inOut(2, false), inOut(2, true)}));
  EXPECT_EQ(writer.sidesWritten(), 3);
  EXPECT_FALSE(QFileInfo::exists(failing));
}

// A held side that cannot be moved into the output folder goes with the
// holding folder: it is not among the files written, and the printer is told.
TEST_F(FormWriterTest, AHeldSideThatCannotBeMovedIsNotAmongTheFilesWritten) {
  // A folder with something in it under the front's name takes no file.
  ASSERT_TRUE(QDir(out).mkpath(name(1, false) + "/kept"));
  FormWriter writer(out);
  form(writer, 1, Write::IntoBatch);
  const QList<FormWriter::Notice> notices = writer.finish();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].message, "Error on Imposition");
  EXPECT_EQ(notices[0].explanation, "The file " + name(1, false) + " could not be put into the output folder.");
  EXPECT_EQ(writer.files(), QStringList{inOut(1, true)});
  EXPECT_EQ(writer.sidesWritten(), 1);
}

}  // namespace
