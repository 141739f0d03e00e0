#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <string>

#include "platform/MediaTestSupport.h"
#include "support/ProgramRun.h"

// The program quits the moment a combine of a large file has ended, through
// its own way out: the main window closed, the application object and the
// statics torn down while the document the run wrote may still be being
// freed on the release thread. Each run must end with status 0; the race
// is lost only now and then, so the check is repeated.
namespace {

testsupport::ProgramRun startProgram(const QString& home, const QStringList& arguments) {
  return testsupport::RunProgram(home, arguments, 300000);
}

// A book of `pages` pages, each drawing forms of its own, so that freeing a
// copy of it takes a while, as it does for a real book.
void writeBook(const QString& path, int pages, int formsPerPage) {
  QPDF pdf;
  pdf.emptyPDF();
  for (int page = 0; page < pages; ++page) {
    QPDFObjectHandle forms = QPDFObjectHandle::newDictionary();
    std::string content;
    for (int f = 0; f < formsPerPage; ++f) {
      QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, std::to_string(page) + " 0 0 1 1 re f\n");
      form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 10 10]"));
      const std::string name = "/F" + std::to_string(f);
      forms.replaceKey(name, form);
      content += "q 1 0 0 1 " + std::to_string(f * 12) + " 0 cm " + name + " Do Q\n";
    }
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", forms);
    mediatest::addPage(pdf, 300, 400, content, resources);
  }
  mediatest::writePdf(pdf, path);
}

}  // namespace

// Two books: the copy the run leaves to the release thread holds both parses.
TEST(ExitAfterCombine, QuittingRightAfterALargeCombineEndsCleanly) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString first = home.filePath(QStringLiteral("first.pdf"));
  const QString second = home.filePath(QStringLiteral("second.pdf"));
  writeBook(first, 800, 8);
  writeBook(second, 800, 8);
  // The first start builds the support folders, so that every run below
  // starts as a user's would.
  ASSERT_EQ(startProgram(home.path(), {QStringLiteral("--quit-after-startup")}).exitCode, 0);

  const int runs = 8;
  for (int i = 1; i <= runs; ++i) {
    SCOPED_TRACE(i);
    const QString destination = home.filePath(QStringLiteral("combined %1.pdf").arg(i));
    const testsupport::ProgramRun run = startProgram(
        home.path(), {QStringLiteral("--test-combine=") + first, QStringLiteral("--test-combine=") + second,
                      QStringLiteral("--test-combine-into=") + destination});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Combine done: ") + destination)) << run.output.toStdString();
    EXPECT_EQ(mediatest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), destination}).trimmed(),
              QStringLiteral("1600"));
  }
}
