/*
 * Drives the preferences from the edited dictionary through the checks to the two places they are
 * saved in, the open job's file and the program's defaults. The tests change values through
 * prefs(), call the service, then read the rows back from the database files with stored() or
 * scalar(), so a value that only changed in memory does not pass as saved. Messages and the
 * answers to questions go through support.messages, which is cleared before a step whose messages
 * are counted. Setting a preference can mark the job as changed, so JobModified is reset after the
 * values are set.
 */
#include <QFile>

#include "JobFixture.h"
#include "services/CompanyInfoPdf.h"
#include "services/JobDocument.h"
#include "services/PreferencesSave.h"
#include "settings/DicData.h"
#include "support/FirstStartStores.h"

using namespace services;
using namespace jobtest;

namespace {

struct PreferencesFixture : JobFixture {
  PreferencesFixture() {
    EXPECT_TRUE(testsupport::WriteFirstStartStores());
    // The C locale keeps the decimal point a point, whatever the computer running the tests is set
    // to.
    store().units.locale = QLocale::c();
  }
  settings::Dictionary& prefs() { return *store().GlobalPreferences; }
  // The value stored in the job's Preferences row, or in the defaults.
  double stored(bool job, const char* key) {
    // Both ways read the database file and not the dictionary in memory. A row that cannot be
    // decoded gives -1, a value no test here stores.
    settings::DictionaryRef d = job ? decode(scalar(jobFile(), "SELECT DicData FROM Preferences"))
                                    : settings::DecodeDicData(scalar(support.folders().LocalDatabaseFile,
                                                                     "SELECT DicData FROM GlobalPreferences"));
    return d ? d->value(key).toDouble() : -1;
  }
  // A small PDF and a text file in the jobs folder; the PDF's path.
  QString writePdfAndText(const char* pdfName, const char* textName) {
    const QString pdf = QDir(jobs).filePath(pdfName);
    // Only the first file starts with a PDF header; the other holds "hello" whatever its name ends
    // in, so callers can give it a .pdf name as well.
    for (const auto& [file, content] :
         {std::pair{pdf, QByteArray("%PDF-1.4\n%%EOF\n")}, {QDir(jobs).filePath(textName), QByteArray("hello")}}) {
      QFile f(file);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    return pdf;
  }
};

}  // namespace

TEST_F(PreferencesFixture, TheChecksReportTheFirstBadValueInTheirOrder) {
  struct Case {
    const char* key;
    settings::Value value;
    int failed;
  } cases[] = {
      {"SlugTextSizeField", settings::Value("abc"), 0},
      {"SlugTextSizeField", settings::Value("0"), 0},
      {"SlugTextSizeField", settings::Value("-2"), 0},
      {"SlugTextSizeField", settings::Value("0.5"), -1},
      {"CropMarklineWidthField", settings::Value(0.0), 3},
      {"CropMarkLengthField", settings::Value(1.0), 4},
      {"FoldingMarklineWidthField", settings::Value(0.0), 5},
      {"FoldingMarkLengthField", settings::Value(1.0), 6},
      {"HorizontalFoldingGapField", settings::Value(0.0), -1},
      {"HorizontalFoldingGapField", settings::Value(-0.1), 7},
      {"HorizontalFoldingGapField", settings::Value(std::nan("")), 7},
  };
  // The unchanged values are kept as a base, so that each case below differs from them by one key.
  const settings::Dictionary factory = prefs();
  EXPECT_EQ(FirstFailedPreferenceCheck(PreferencesChecksOf(factory, true)), -1);
  // The flag is an input to the checks beside the dictionary: with the same good values, false
  // alone makes check 1 fail.
  EXPECT_EQ(FirstFailedPreferenceCheck(PreferencesChecksOf(factory, false)), 1);
  for (const Case& c : cases) {
    settings::Dictionary d = factory;
    // The limits differ from value to value. A slug text size must be above 0, so "0.5" passes as
    // text. A mark length of 1.0 is still too short, while a gap may be exactly 0 but not -0.1.
    // NaN has to be refused too, although a plain "less than 0" comparison would let it through.
    d.set(c.key, c.value);
    EXPECT_EQ(FirstFailedPreferenceCheck(PreferencesChecksOf(d, true)), c.failed) << c.key;
  }
  // Several bad values: only the first is reported.
  settings::Dictionary d = factory;
  d.set("FoldingMarkLengthField", settings::Value(0.0));
  d.set("CropMarklineWidthField", settings::Value(0.0));
  // The folding length would fail check 6 and the crop line width check 3; the lower number is
  // reported, whichever was set first.
  EXPECT_EQ(FirstFailedPreferenceCheck(PreferencesChecksOf(d, true)), 3);
}

TEST_F(PreferencesFixture, EverySavePathChecksAndWritesOnce) {
  const settings::Dictionary factory = prefs();
  ASSERT_TRUE(OpenJobDocument(document("Prefs.tfdd")));
  *store().GlobalPreferences = factory;  // the job's own preferences, as the factory's
  state->JobModified = false;

  // A bad value: the message, nothing written to the job or the defaults.
  // (The value typed marks the job by itself; the refused save adds nothing.)
  prefs().set("CropMarkLengthField", settings::Value(0.5));
  state->JobModified = false;
  // Both targets must refuse the value alike, with the same check number and a single message.
  for (PreferencesTarget target : {PreferencesTarget::Job, PreferencesTarget::Defaults}) {
    support.messages.clear();
    const PreferencesSaveResult r = SaveEditedPreferences(target, true);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.failedCheck, 4);
    EXPECT_EQ(support.messages.messages(), QStringList({"Illegal Value Error"}));
  }
  EXPECT_FALSE(state->JobModified);
  // The job's row is only known not to hold the refused 0.5, while the defaults must still hold
  // their 5.0.
  EXPECT_NE(stored(true, "CropMarkLengthField"), 0.5);
  EXPECT_EQ(stored(false, "CropMarkLengthField"), 5.0);

  prefs().set("CropMarkLengthField", settings::Value(7.0));
  support.messages.clear();
  EXPECT_TRUE(SaveEditedPreferences(PreferencesTarget::Job, true).saved);
  EXPECT_TRUE(state->JobModified);
  EXPECT_EQ(stored(true, "CropMarkLengthField"), 7.0);
  // Saving to the job leaves the defaults alone: 7.0 in the job's file, still 5.0 in the other.
  EXPECT_EQ(stored(false, "CropMarkLengthField"), 5.0);
  EXPECT_TRUE(support.messages.shown.isEmpty());

  EXPECT_TRUE(SaveEditedPreferences(PreferencesTarget::Defaults, true).saved);
  EXPECT_EQ(stored(false, "CropMarkLengthField"), 7.0);
  // Nothing was cleared since the save to the job, so this also shows that saving to the job says
  // nothing and saving the defaults says so once.
  EXPECT_EQ(support.messages.messages(), QStringList({"Preferences Saved as Default"}));

  // Defaults that cannot be written: no message that says they were.
  exec(support.folders().LocalDatabaseFile, "DELETE FROM GlobalPreferences");
  support.messages.clear();
  EXPECT_FALSE(SaveEditedPreferences(PreferencesTarget::Defaults, true).saved);
  EXPECT_FALSE(support.messages.messages().contains("Preferences Saved as Default"));
}

TEST_F(PreferencesFixture, AColourBarWhoseFileIsGoneFallsBackToTheDefault) {
  const QString folder = support.folders().UserColorBarsFolder;
  ASSERT_FALSE(folder.isEmpty());
  // The folder need not exist yet, and the file written further down needs it.
  QDir().mkpath(folder);
  state->CustomColorBarFile = QStringLiteral("old.pdf");
  ApplyCustomColorBar(-1, QString(), true);  // no row picked: unchanged
  EXPECT_EQ(state->CustomColorBarFile, QStringLiteral("old.pdf"));
  // Row 0 is the default and clears the choice; the name matters only for the rows after it.
  ApplyCustomColorBar(0, QString(), true);
  EXPECT_TRUE(state->CustomColorBarFile.isEmpty());

  // A file that is not there, a path that climbs out of the folder and an empty name are treated
  // alike: the choice is cleared and one message shown.
  for (const char* name : {"Gone.pdf", "../Escape.pdf", ""}) {
    // Set again on each round, otherwise the first round's cleared value would pass for the later
    // ones.
    state->CustomColorBarFile = QStringLiteral("old.pdf");
    support.messages.clear();
    ApplyCustomColorBar(2, QString::fromUtf8(name), true);
    EXPECT_TRUE(state->CustomColorBarFile.isEmpty()) << name;
    EXPECT_EQ(support.messages.messages().size(), 1) << name;
  }

  QFile bar(QDir(folder).filePath("Mine.pdf"));
  ASSERT_TRUE(bar.open(QIODevice::WriteOnly));
  bar.write("not really a PDF");
  bar.close();
  support.messages.clear();
  ApplyCustomColorBar(1, QStringLiteral("Mine.pdf"), true);
  // The choice is kept as the full path, not the name in the list. The content is not looked at
  // here: this file is no PDF and is taken all the same.
  EXPECT_EQ(state->CustomColorBarFile, bar.fileName());
}

TEST_F(PreferencesFixture, ParkedValuesTheUserCannotReachAreNormalisedOnOpen) {
  settings::Dictionary d = prefs();
  EXPECT_TRUE(NormaliseParkedPreferences(d).isEmpty());  // the factory values pass
  // The values below are a mix of out of range, wrong in type, not a number, valid and absent, to
  // show that only the bad ones are touched.
  d.set("PDFVersionPopupmenu", settings::Value(9));
  d.set("Colormodepopupmenu", settings::Value("CMYK"));
  d.set("OutputNamingSchemePopupMenu", settings::Value(1));  // valid: kept
  d.set("FoldingMarklineWidthField", settings::Value(0.0));
  d.set("FoldingMarkLengthField", settings::Value(std::nan("")));
  d.set("HorizontalFoldingGapField", settings::Value(-3.0));
  d.set("VerticalFoldingGapField", settings::Value(0.0));  // valid: kept
  d.remove("PDFStandardPopupmenu");                        // absent: the first row
  const QStringList reset = NormaliseParkedPreferences(d);
  // The list holds the keys that were reset, in the function's own order: the colour mode comes
  // before the PDF version, though the test set them the other way round. The valid and the absent
  // keys are not in it.
  EXPECT_EQ(reset, QStringList({"Colormodepopupmenu", "PDFVersionPopupmenu", "FoldingMarklineWidthField",
                                "FoldingMarkLengthField", "HorizontalFoldingGapField"}));
  EXPECT_EQ(d.value("PDFVersionPopupmenu").toInt(), 1);
  // NaN gives way to 12.0, which passes the length check; an absent key is not filled in but stays
  // absent.
  EXPECT_EQ(d.value("FoldingMarkLengthField").toDouble(), 12.0);
  EXPECT_EQ(d.value("VerticalFoldingGapField").toDouble(), 0.0);
  EXPECT_FALSE(d.hasKey("PDFStandardPopupmenu"));
  // What was normalised passes the checks the save makes.
  EXPECT_EQ(FirstFailedPreferenceCheck(PreferencesChecksOf(d, true)), -1);
}

TEST_F(PreferencesFixture, TheCompanyInfoPdfMustBeAReadableRegularPdf) {
  const QString pdf = writePdfAndText("Info.pdf", "Info2.pdf");
  const QString text = QDir(jobs).filePath("Info2.pdf");
  EXPECT_TRUE(IsUsableCompanyInfoPdf(pdf));
  // The name ends in .pdf but the content is "hello", so the content decides.
  EXPECT_FALSE(IsUsableCompanyInfoPdf(text));
  EXPECT_FALSE(IsUsableCompanyInfoPdf(jobs));
  // A device that never ends: it must be turned down for not being a regular file, before anything
  // tries to read it through.
  EXPECT_FALSE(IsUsableCompanyInfoPdf(QStringLiteral("/dev/zero")));
  EXPECT_FALSE(IsUsableCompanyInfoPdf(QStringLiteral("Info.pdf")));  // relative: from nowhere in particular
  EXPECT_FALSE(IsUsableCompanyInfoPdf(QDir(jobs).filePath("Gone.pdf")));
}

TEST_F(PreferencesFixture, ACompanyInfoPdfFromElsewhereIsAskedAboutBeforeOutputPlacesIt) {
  const QString pdf = writePdfAndText("Logo.pdf", "Logo.txt");
  const QString text = QDir(jobs).filePath("Logo.txt");
  // The marks place a path only once it was taken on this computer.
  const QString here = ThisComputerDigest();
  EXPECT_EQ(CompanyInfoPdfForMarks(pdf, here), pdf);
  EXPECT_EQ(CompanyInfoPdfForMarks(pdf, QString()), QString());
  EXPECT_EQ(CompanyInfoPdfForMarks(pdf, QStringLiteral("0f3c")), QString());
  EXPECT_FALSE(here.isEmpty());

  const settings::Dictionary factory = prefs();
  ASSERT_TRUE(OpenJobDocument(document("Logo.tfdd")));
  *store().GlobalPreferences = factory;
  // Each call stores a digest that is not this computer's, as a job brought from elsewhere would
  // have, and so also undoes an earlier consent.
  auto use = [&](const QString& path, bool slug, bool bar) {
    prefs().set("CompanyInfoImagePathfield", settings::Value(path));
    prefs().set("DoSlugCheckBox", settings::Value(slug));
    prefs().set("DoCompanyInfoBarCheckBox", settings::Value(bar));
    prefs().set(CompanyInfoPdfComputerKey(), settings::Value(QStringLiteral("0f3c")));
  };
  // Gives the number of messages one call raised, so 0 means the user was not asked.
  auto asked = [&] {
    support.messages.clear();
    AskAboutCompanyInfoPdfFromElsewhere();
    return support.messages.shown.size();
  };
  // Nothing to ask about: the bar is off, or the file is no PDF here.
  for (const auto& [path, slug, bar] : {std::tuple{pdf, false, true}, {pdf, true, false}, {text, true, true}}) {
    use(path, slug, bar);
    EXPECT_EQ(asked(), 0) << path.toStdString() << slug << bar;
  }

  use(pdf, true, true);
  // Reset after use(), whose changes mark the job, so that the flag checked below can only come
  // from the answer.
  state->JobModified = false;
  support.messages.confirmAnswer = false;
  EXPECT_EQ(asked(), 1);
  // The question shows the full path, so the user can tell which file is meant.
  EXPECT_TRUE(support.messages.shown[0].explanation.contains(pdf));
  EXPECT_EQ(asked(), 0);  // refused: not asked again while the job is open
  // A refusal leaves no trace in the job: the foreign digest stays and nothing is marked as
  // changed.
  EXPECT_EQ(prefs().value(CompanyInfoPdfComputerKey()).toText(), "0f3c");
  EXPECT_FALSE(state->JobModified);
  // The refusal is remembered for one serial only, so raising it brings the question back.
  ++state->JobSerial;  // another job, or this one opened again
  support.messages.confirmAnswer = true;
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(prefs().value(CompanyInfoPdfComputerKey()).toText(), here);
  EXPECT_TRUE(state->JobModified);
  // Consent goes into the job's file at once, without a save by the user, and the next call finds
  // the digest equal and does not ask.
  EXPECT_EQ(decode(scalar(jobFile(), "SELECT DicData FROM Preferences"))->value(CompanyInfoPdfComputerKey()).toText(),
            here);
  EXPECT_EQ(asked(), 0);
}
