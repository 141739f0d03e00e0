#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"

using namespace pdf;

namespace {

QString resource(const QString& name) { return QDir(qEnvironmentVariable("QB_RESOURCE_DIR")).filePath(name); }

}  // namespace

// The generated mark artwork: sound one-page PDFs of the sizes the marks are
// positioned by, drawn in the registration colour where they print on every
// plate, with preview pictures of the same size in pixels.
TEST(MarkArtwork, GeneratedMarksAreSoundAndPrintOnEveryPlate) {
  struct Mark {
    const char* file;
    double width, height;
    bool registration;
    const char* picture;
  };
  const Mark marks[] = {{"RegistrationMarkPDF.pdf", 14, 14, true, "RegistrationMarkimage.png"},
                        {"FoldingMarksPDF.pdf", 14, 14, true, "FoldingMarkImage.png"},
                        {"SideLayLPDF.pdf", 24, 40, true, "SideLayImageL.png"},
                        {"SideLayRPDF.pdf", 24, 40, true, "SideLayImageR.png"},
                        {"TileMarkPDF.pdf", 20, 20, true, nullptr},
                        {"CompanyInfoBar.pdf", 200, 14, false, nullptr}};
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.file);
    const QString file = resource(m.file);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(qpdfCheckClean(file));
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF());
    ASSERT_GE(doc.OpenImportFile(file, 0, QString()), 0);
    EXPECT_EQ(doc.GetInPageCount(), 1);
    EXPECT_EQ(doc.GetInBBox(1, kMediaBox), (PdfRect{0, 0, m.width, m.height}));
    doc.Append();
    ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 0, 0, 0, 0));
    QStringList colorants;
    for (int h = 0; h < doc.GetColorSpaceCount(); ++h) colorants << doc.GetColorSpaceObj(h)->Colorants;
    EXPECT_EQ(colorants.contains("All"), m.registration);
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
    if (m.picture) {
      const QImage picture(resource(m.picture));
      ASSERT_FALSE(picture.isNull()) << m.picture;
      EXPECT_EQ(picture.size(), QSize(int(m.width), int(m.height)));
      // The mark shows dark on a ground that lets the sheet show through.
      int dark = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
          const QColor c = picture.pixelColor(x, y);
          if (c.alpha() > 200 && qGray(c.rgb()) < 100) ++dark;
        }
      EXPECT_GT(dark, 4);
      EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    }
  }
}
