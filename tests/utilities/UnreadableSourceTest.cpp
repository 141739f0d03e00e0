#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "UtilityTestSupport.h"
#include "utilities/CombineRun.h"
#include "utilities/RotateRun.h"
#include "utilities/TileRun.h"

using namespace utilities;
using namespace utiltest;

// The runs build their output among the objects of their (first) source.
// A source that cannot be read for that (here one that needs a password)
// fails a run of that file alone with the reason and writes nothing, while
// a combine run copies the pages of its other files as it would anyway.
TEST(UnreadableSource, FailsTheRunOfThatFileAloneWithItsReason) {
  QTemporaryDir dir;
  const QString good = writeArtPdf(dir.filePath("good.pdf"), {{200, 300}, {300, 180, 0, 0, 0, 1}});
  const QString locked = dir.filePath("locked.pdf");
  int code = -1;
  runTool("qpdf", {"--encrypt", "secret", "owner", "256", "--", good, locked}, &code);
  ASSERT_EQ(code, 0);

  struct Case {
    const char* name;
    std::function<RunResult(base::RunControl&)> run;
    QString destination;
  };
  CombineParameters combine;
  combine.pages = {{locked, 1}, {good, 2}, {good, 1}};
  combine.destination = dir.filePath("combined.pdf");
  const Case cases[] = {
      {"tile", [&](base::RunControl& c) { return SplitPDFFile(tileParameters(locked), c); },
       tileParameters(locked).destination()},
      {"rotate", [&](base::RunControl& c) { return RotatePDFFile(RotateParameters{locked, 0}, c); },
       RotateParameters{locked, 0}.destination()},
      {"combine", [&](base::RunControl& c) { return CombinePDFFile(combine, c); }, combine.destination},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::DirectRunControl control;
    const RunResult result = c.run(control);
    if (QLatin1String(c.name) != QLatin1String("combine")) {
      ASSERT_TRUE(result.failed());
      ASSERT_TRUE(result.failure);
      EXPECT_EQ(result.failure->message, QLatin1String("The PDF file cannot be opened"));
      EXPECT_TRUE(result.failure->explanation.contains("password")) << result.failure->explanation.toStdString();
      EXPECT_FALSE(QFile::exists(c.destination));
    } else {
      ASSERT_TRUE(result.done());
      ASSERT_EQ(result.skipped.size(), 1);
      EXPECT_TRUE(result.skipped[0].startsWith("Page 1 of locked.pdf")) << result.skipped[0].toStdString();
      EXPECT_TRUE(result.skipped[0].contains("password")) << result.skipped[0].toStdString();
      EXPECT_TRUE(mediatest::qpdfCheckClean(c.destination));
      const QStringList boxes = pageBoxes(good);
      EXPECT_EQ(pageBoxes(c.destination), (QStringList{boxes[1], boxes[0]}));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              QLatin1String(c.name) == QLatin1String("combine") ? 3 : 2);
  }
}
