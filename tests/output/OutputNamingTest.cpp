/*
 * Checks how the name of an output PDF is put together: a base name from the job or a link, a
 * signature range or batch run number, and an optional size suffix, with unfit characters taken
 * out. Each test sets the fixture's output state, job or settings first, because the naming
 * functions read them when called. No engine runs; only names are compared.
 */
#include "OutputFixture.h"
#include "output/OutputNaming.h"
#include "services/FileUtilities.h"
#include "settings/Units.h"

namespace outputtest {
namespace {

using NamingTest = OutputFixture;

// Names are compared exactly, spaces included. Sections (mode 1) count from 1 in steps of the
// selection's length: 2-4 is three signatures, so run 2 covers 4-6. Folder runs (mode 2) pad the
// run number to three digits, 12 as 012, and keep 1234 whole. Mode 7 gives an empty name.
TEST_F(NamingTest, OneFileAndBatchNames) {
  struct Case {
    bool batch;
    int mode;
    int first, last, run;
    const char* suffix;
    const char* batchFile;
    const char* expected;
  } cases[] = {
      {false, 0, 1, 8, 0, "", "", "Book (1-8).pdf"},
      {false, 0, 1, 8, 0, " 297X210", "", "Book (1-8) 297X210.pdf"},
      {true, 0, 3, 6, 1, "", "", "Book (3-6) Sec-1.pdf"},
      // Each section covers the run's signatures once more.
      {true, 1, 1, 4, 3, "", "", "Book Sec-3 (9-12) .pdf"},
      {true, 1, 2, 4, 2, " A", "", "Book Sec-2 (4-6)  A.pdf"},
      // Folder runs: no range shift from an earlier sections batch.
      {true, 2, 1, 8, 12, "", "Cover", "012 Book (1-8) Cover.pdf"},
      {true, 2, 1, 2, 1234, "", "x", "1234 Book (1-2) x.pdf"},
      {true, 7, 1, 2, 1, "", "", ""},
  };
  for (const Case& c : cases) {
    out->BatchOutput = c.batch;
    out->BatchMode = c.mode;
    out->FirstSignature = c.first;
    out->LastSignature = c.last;
    out->BatchRunNumber = c.run;
    out->SectionLinkCount = 16;
    out->BatchFileName = QString::fromUtf8(c.batchFile);
    EXPECT_EQ(output::OneFileOutputName(out.state(), "Book", QString::fromUtf8(c.suffix)),
              QString::fromUtf8(c.expected))
        << c.mode << " run " << c.run;
  }
}

TEST_F(NamingTest, NamesAreSafeInTheOutputFolder) {
  EXPECT_EQ(services::SafeOutputFileName("../a/b\\c*~^'`"), "abc");
  EXPECT_EQ(services::SafeOutputFileName("..hidden"), "hidden");
  EXPECT_EQ(services::SafeOutputFileName(QStringLiteral("a\nb\tc\x01")), "abc");

  // Path parts in the job's name must not lead out of the output folder: the stored result lies
  // directly in it.
  job->CurrentJobName = "../../Evil.tfdd";
  out->FirstSignature = 1;
  out->LastSignature = 2;
  out->ProofOutputFlag = true;
  output::NameOutputPDFFile(out.state(), QString());
  EXPECT_EQ(out->OutputPDFFile, QDir(folder).filePath("Evil (1-2) proof.pdf"));
}

TEST_F(NamingTest, BaseNameFromJobOrFirstLink) {
  EXPECT_EQ(output::OutputBaseName(out.state()), "Book");
  job->CurrentJobName = "Untitled Imposition*";
  EXPECT_EQ(output::OutputBaseName(out.state()), "Untitled Imposition");

  // With 1 the name comes from a link, and the job's name is the fallback.
  support.s().GlobalPreferences->set("OutputNamingSchemePopupMenu", settings::Value(1));
  // No link with a number above 0: the job's name stays.
  link(0, true, "Zero.pdf", "/x/Zero.pdf");
  EXPECT_EQ(output::OutputBaseName(out.state()), "Untitled Imposition");
  link(1, true, "Cover.pdf", "/x/Cover.pdf");
  EXPECT_EQ(output::OutputBaseName(out.state()), "Cover");
  // The first linked row stored names the output, not a later one.
  link(2, true, "Back.pdf", "/x/Back.pdf");
  EXPECT_EQ(output::OutputBaseName(out.state()), "Cover");
}

TEST_F(NamingTest, SizeSuffixTakesPaperForCtpAndSignatureOtherwise) {
  settings::Dictionary& book = *support.s().SignatureSettings;
  // All four sizes differ, so swapping height and width, or paper and signature, fails the test.
  book.set("MediaHeightField", settings::Value(100.0));
  book.set("MediaWidthField", settings::Value(50.0));
  book.set("SignatureHeightField", settings::Value(30.0));
  book.set("SignatureWidthField", settings::Value(20.0));
  // The stored sizes add nothing until the preference below is on.
  EXPECT_EQ(output::OutputSizeSuffix(), "");
  support.s().GlobalPreferences->set("AddMediaSizetoFileNameCheck", settings::Value(true));
  book.set("OutputMethodPopup", settings::Value(1));
  const QString ctp = output::OutputSizeSuffix();
  book.set("OutputMethodPopup", settings::Value(0));
  const QString digital = output::OutputSizeSuffix();
  EXPECT_EQ(ctp, " " + settings::FormatMeasurementNumber(100) + "X" + settings::FormatMeasurementNumber(50));
  EXPECT_EQ(digital, " " + settings::FormatMeasurementNumber(30) + "X" + settings::FormatMeasurementNumber(20));
}

}  // namespace
}  // namespace outputtest
