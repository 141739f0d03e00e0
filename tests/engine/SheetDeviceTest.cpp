#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "engine/PdfSheetDevice.h"
#include "engine/PictureSheetDevice.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SideDrawing.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"

using namespace engine;

namespace {

constexpr double kSheetW = 300, kSheetH = 200;

// A 60 x 40 pt page, light gray, with a black 10 pt square in its upper-left
// corner, so that a turn or a flip shows.
QString makeMarkerPage(const QTemporaryDir& dir) {
  const QString file = dir.filePath(QStringLiteral("marker.pdf"));
  pdf::PdfDocument doc;
  EXPECT_TRUE(doc.CreateNewPDF(file));
  EXPECT_TRUE(doc.Append());
  EXPECT_TRUE(doc.SetBBox(pdf::kMediaBox, 0, 0, 60, 40));
  doc.SetFillColor(204);
  doc.Rectangle(0, 0, 60, 40, pdf::kPathFill);
  doc.SetFillColor(0);
  doc.Rectangle(0, 30, 10, 10, pdf::kPathFill);
  EXPECT_TRUE(doc.CloseFile());
  return file;
}

// The pixels of the sheet's dark ink (at least half covered) and of the page's
// light gray, on either target.
struct Inked {
  QRect dark, light;
};
Inked inked(const QImage& image) { return {grayRegion(image, 0, 100), grayRegion(image, 150, 230)}; }

// An edge that halves a pixel may fall either way in either rasteriser:
// one pixel, and no more, is their error.
bool within(const QRect& a, const QRect& b, int tolerance) {
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// The pixels a sheet rectangle covers at `scale`, as the rasterisers fill
// them: every pixel whose centre lies inside.
QRect pixelsOf(const QRectF& sheet, double scale) {
  const QRectF r = PictureSheetDevice::sheetTransform(kSheetH, scale).mapRect(sheet);
  return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

class SheetDeviceTest : public testing::Test {
 protected:
  void SetUp() override { marker_ = makeMarkerPage(dir_); }

  // The recording played on a PDF page of the sheet's size, rasterised.
  QImage onPdf(const RecordingSheetDevice& recording, int scale, std::string* content = nullptr) {
    const QString file = dir_.filePath(QStringLiteral("sheet-%1.pdf").arg(++count_));
    pdf::PdfDocument doc;
    EXPECT_TRUE(doc.CreateNewPDF(file));
    EXPECT_TRUE(doc.Append());
    EXPECT_TRUE(doc.SetBBox(pdf::kMediaBox, 0, 0, kSheetW, kSheetH));
    const int all = doc.CreateSeparationCS(QStringLiteral("All"), pdf::kDeviceGray, 0, 0);
    EXPECT_GE(doc.OpenImportFile(marker_, 0, QString()), 0);
    EXPECT_EQ(doc.ImportPage(1), 0);
    PdfSheetDevice device(doc, all);
    EXPECT_TRUE(recording.replay(device));
    EXPECT_TRUE(doc.CloseFile());
    EXPECT_TRUE(qpdfCheckClean(file));
    if (content) *content = pageContent(file, 0);
    return renderPage(file, 0, scale);
  }

  QImage onPicture(const RecordingSheetDevice& recording, double scale, QPointF offset = QPointF()) {
    QImage picture(qRound(kSheetW * scale + offset.x()), qRound(kSheetH * scale + offset.y()), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    PictureSheetDevice device(picture, PictureSheetDevice::sheetTransform(kSheetH, scale, offset));
    EXPECT_TRUE(recording.replay(device));
    return picture;
  }

  Placement markerAt(const QRectF& box, double rotation, std::optional<QRectF> clip = std::nullopt) {
    Placement p;
    p.box = box;
    p.rotation = rotation;
    p.clip = clip;
    // The template is the first one the document imports.
    p.pdfTemplate = 0;
    p.picture = renderPage(marker_, 0, 4);
    return p;
  }

  QTemporaryDir dir_;
  QString marker_;
  int count_ = 0;
};

struct GeometryCase {
  const char* name;
  // Draws on the device; returns where the dark ink and the light gray land.
  std::function<std::pair<QRectF, QRectF>(SheetDevice&, const Placement& marker)> draw;
};

}  // namespace

// Every call lands on the same pixels on the press and on the screen, and
// where its sheet geometry says, at one and at three pixels per point.
TEST_F(SheetDeviceTest, PdfAndPictureDrawTheSameGeometry) {
  const Placement base = markerAt(QRectF(), 0);
  const std::vector<GeometryCase> cases = {
      {"filled rectangle off the point grid",
       [](SheetDevice& d, const Placement&) {
         d.setFillInk(Ink::gray(0));
         d.rectangle(QRectF(40.5, 30.25, 50, 20.5), Paint::Fill);
         return std::make_pair(QRectF(40.5, 30.25, 50, 20.5), QRectF());
       }},
      {"thick line in registration",
       [](SheetDevice& d, const Placement&) {
         d.setStrokeInk(Ink::registration());
         d.setLineWidth(4);
         d.line(QLineF(100, 20, 100, 150));
         return std::make_pair(QRectF(98, 20, 4, 130), QRectF());
       }},
      {"stroked rectangle in CMYK black",
       [](SheetDevice& d, const Placement&) {
         d.setStrokeInk(Ink::cmyk(0, 0, 0, 255));
         d.setLineWidth(2);
         d.rectangle(QRectF(20, 20, 100, 60), Paint::Stroke);
         return std::make_pair(QRectF(19, 19, 102, 62), QRectF());
       }},
      {"page upright",
       [](SheetDevice& d, const Placement& m) {
         Placement p = m;
         p.box = QRectF(150, 100, 60, 40);
         d.place(p);
         return std::make_pair(QRectF(150, 130, 10, 10), QRectF(150, 100, 60, 40));
       }},
      {"page turned a quarter",
       [](SheetDevice& d, const Placement& m) {
         // In the frame turned 90 degrees the box (100, -200) lies on the
         // sheet at x 160-200, y 100-160; the page's upper-left corner turns
         // to the lower-left.
         Placement p = m;
         p.box = QRectF(100, -200, 60, 40);
         p.rotation = 90;
         d.place(p);
         return std::make_pair(QRectF(160, 100, 10, 10), QRectF(160, 100, 40, 60));
       }},
      {"page turned upside down and clipped",
       [](SheetDevice& d, const Placement& m) {
         Placement p = m;
         p.box = QRectF(-260, -120, 60, 40);
         p.rotation = 180;
         p.clip = QRectF(200, 80, 50, 40);
         d.place(p);
         // The marker turns to the lower-right corner at 250-260: clipped away.
         return std::make_pair(QRectF(), QRectF(200, 80, 50, 40));
       }},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSheetDevice recording;
    const auto [dark, light] = c.draw(recording, base);
    for (int scale : {1, 3}) {
      SCOPED_TRACE(scale);
      const Inked press = inked(onPdf(recording, scale));
      const Inked screen = inked(onPicture(recording, scale));
      if (dark.isEmpty()) {
        EXPECT_TRUE(press.dark.isEmpty());
        EXPECT_TRUE(screen.dark.isEmpty());
      } else {
        EXPECT_TRUE(within(press.dark, screen.dark, 1));
        EXPECT_TRUE(within(press.dark, pixelsOf(dark, scale), 1));
      }
      if (!light.isEmpty()) {
        // The light page shows around the marker; its box is the page's.
        EXPECT_TRUE(within(press.light | press.dark, screen.light | screen.dark, 1));
        EXPECT_TRUE(within(press.light | press.dark, pixelsOf(light, scale), 1));
      }
    }
  }
}

// A zoom or a pan replays the recording: the same sheet, scaled and moved.
TEST_F(SheetDeviceTest, ReplayAtAnotherZoomScalesAndMovesTheSheet) {
  RecordingSheetDevice recording;
  recording.setFillInk(Ink::registration());
  recording.rectangle(QRectF(40, 30, 50, 20), Paint::Fill);
  const QRect at1 = inked(onPicture(recording, 1)).dark;
  const QRect at2 = inked(onPicture(recording, 2.5, QPointF(30, 12))).dark;
  EXPECT_TRUE(within(at1, QRect(40, 150, 50, 20), 0));
  EXPECT_TRUE(within(at2, QRect(30 + 100, 12 + 375, 125, 50), 0));
}

// A redraw that renders pages leaves out nothing that shows: a fill shows
// wherever no later opaque page or fill covers it, whether the page lies
// over part of it, fails to render, or nothing follows it; a page whose link
// is missing or changed is veiled as the picture's own pages are, at every
// redraw.
TEST_F(SheetDeviceTest, ARedrawShowsEveryFillNotCoveredAndVeilsDimmedPages) {
  const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
  auto page = [&](const QString& file, bool dimmed, std::optional<QRectF> clip) {
    Placement p;
    p.box = QRectF(100, 50, 60, 40);
    p.clip = clip;
    p.source = PageSource{file, 1, 4};
    p.dimmed = dimmed;
    return p;
  };
  const int veiled = 204 + (255 - 204) * 155 / 255;
  struct Probe {
    QPointF at;
    QColor color;
  };
  struct Case {
    const char* name;
    std::function<void(SheetDevice&)> draw;
    std::vector<Probe> probes;
  };
  const QString gone = dir_.filePath(QStringLiteral("gone.pdf"));
  const Case cases[] = {
      {"a knock-out wider than the page's clip",
       [&](SheetDevice& d) {
         d.setFillInk(Ink::rgb(255, 0, 0));
         d.rectangle(QRectF(90, 40, 80, 60), Paint::Fill);
         d.place(page(marker_, false, QRectF(100, 50, 60, 40)));
       },
       {{{95, 70}, red}, {{130, 60}, QColor(204, 204, 204)}, {{102, 88}, Qt::black}}},
      {"a page that does not render",
       [&](SheetDevice& d) {
         d.setFillInk(Ink::rgb(255, 0, 0));
         d.rectangle(QRectF(100, 50, 60, 40), Paint::Fill);
         d.place(page(gone, false, std::nullopt));
       },
       {{{130, 60}, red}}},
      {"a fill over another and nothing after it",
       [&](SheetDevice& d) {
         d.setFillInk(Ink::rgb(0, 0, 255));
         d.rectangle(QRectF(0, 0, 300, 200), Paint::Fill);
         d.setFillInk(Ink::rgb(0, 255, 0));
         d.rectangle(QRectF(50, 50, 100, 100), Paint::Fill);
       },
       {{{10, 10}, blue}, {{100, 100}, green}}},
      {"a dimmed page",
       [&](SheetDevice& d) {
         d.setFillInk(Ink::rgb(255, 0, 0));
         d.rectangle(QRectF(100, 50, 60, 40), Paint::Fill);
         d.place(page(marker_, true, QRectF(100, 50, 60, 40)));
       },
       {{{130, 60}, QColor(veiled, veiled, veiled)}, {{102, 88}, QColor(155, 155, 155)}}},
  };
  const double scale = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSheetDevice recording;
    c.draw(recording);
    // The second redraw copies what the first one kept.
    for (int round = 0; round < 2; ++round) {
      QImage picture(int(kSheetW * scale), int(kSheetH * scale), QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::white);
      {
        PictureSheetDevice device(picture, PictureSheetDevice::sheetTransform(kSheetH, scale));
        device.setRendersPages(true);
        EXPECT_TRUE(device.play(recording));
      }
      for (const Probe& p : c.probes) {
        const QPoint at = PictureSheetDevice::sheetTransform(kSheetH, scale).map(p.at).toPoint();
        const QColor shown = picture.pixelColor(at);
        EXPECT_LE(std::abs(shown.red() - p.color.red()) + std::abs(shown.green() - p.color.green()) +
                      std::abs(shown.blue() - p.color.blue()),
                  6)
            << "round " << round << " at " << p.at.x() << "," << p.at.y() << ": " << shown.red() << "," << shown.green()
            << "," << shown.blue();
      }
    }
  }
}

// What only the press gets never shows in the preview, what only the preview
// shows never reaches the press, and the recording keeps both.
TEST_F(SheetDeviceTest, EachTargetGetsOnlyItsAudience) {
  RecordingSheetDevice recording;
  recording.setFillInk(Ink::gray(0));
  recording.setAudience(Audience::Press);
  recording.setTag(1);
  recording.rectangle(QRectF(10, 10, 20, 20), Paint::Fill);
  recording.setAudience(Audience::Preview);
  recording.setTag(2);
  recording.rectangle(QRectF(200, 100, 20, 20), Paint::Fill);
  recording.setAudience(Audience::Both);
  recording.setTag(3);
  recording.rectangle(QRectF(100, 100, 20, 20), Paint::Fill);

  ASSERT_EQ(recording.calls().size(), 3u);
  EXPECT_EQ(recording.tagged(2).size(), 1u);
  EXPECT_EQ(recording.tagged(2).front().state.audience, Audience::Preview);
  EXPECT_EQ(recording.tagged(2).front().sheetBounds(), QRectF(200, 100, 20, 20));

  const QImage press = onPdf(recording, 1), screen = onPicture(recording, 1);
  auto dark = [](const QImage& image, const QRectF& sheet) {
    return !grayRegion(image.copy(pixelsOf(sheet, 1)), 0, 100).isEmpty();
  };
  EXPECT_TRUE(dark(press, QRectF(10, 10, 20, 20)));
  EXPECT_FALSE(dark(screen, QRectF(10, 10, 20, 20)));
  EXPECT_FALSE(dark(press, QRectF(200, 100, 20, 20)));
  EXPECT_TRUE(dark(screen, QRectF(200, 100, 20, 20)));
  EXPECT_TRUE(dark(press, QRectF(100, 100, 20, 20)));
  EXPECT_TRUE(dark(screen, QRectF(100, 100, 20, 20)));
}

// The inks stay what they are on the press: the registration colour is the
// "All" separation, CMYK and gray are device colours; the screen shows each
// as it prints on white paper.
TEST_F(SheetDeviceTest, InksReachThePressAsTheyAreAndShowAsTheyPrint) {
  struct InkCase {
    Ink ink;
    const char* operators;  // what the page's content sets for a fill
    QColor screen;
  };
  const std::vector<InkCase> cases = {
      {Ink::registration(), "/CS0 cs 1 scn", QColor(0, 0, 0)},
      {Ink::registration(51), "/CS0 cs 0.2 scn", QColor(204, 204, 204)},
      {Ink::cmyk(255, 0, 0, 0), "1 0 0 0 k", QColor(0, 255, 255)},
      {Ink::cmyk(0, 0, 0, 255), "0 0 0 1 k", QColor(0, 0, 0)},
      // Black adds to each of cyan, magenta and yellow on the screen, as the
      // colour bars' patches show it.
      {Ink::cmyk(102, 0, 0, 102), "0.4 0 0 0.4 k", QColor(51, 153, 153)},
      {Ink::gray(255), "1 g", QColor(255, 255, 255)},
      {Ink::rgb(255, 0, 0), "1 0 0 rg", QColor(255, 0, 0)},
  };
  for (const InkCase& c : cases) {
    SCOPED_TRACE(c.operators);
    RecordingSheetDevice recording;
    recording.setFillInk(c.ink);
    recording.rectangle(QRectF(10, 10, 40, 40), Paint::Fill);
    std::string content;
    onPdf(recording, 1, &content);
    EXPECT_NE(content.find(c.operators), std::string::npos) << content;
    EXPECT_EQ(onPicture(recording, 1).pixelColor(30, 170), c.screen);
  }
}

// Text starts on its baseline origin and, on the screen, ends where the
// press's fonts end it; a turned line runs up the sheet from its origin.
TEST_F(SheetDeviceTest, TextRunsFromItsOriginToItsMeasuredWidth) {
  TextRun run;
  run.text = QStringLiteral("HHHHHH");
  run.font = QStringLiteral("DejaVu Sans");
  run.size = 20;
  run.origin = QPointF(50, 100);
  {
    // The advance the press's fonts give the text.
    pdf::PdfDocument measure;
    ASSERT_TRUE(measure.CreateNewPDF());
    ASSERT_GE(measure.SetFont(run.font, 0, run.size, true, run.codePage), 0);
    run.width = measure.GetTextWidth(run.text);
    ASSERT_GT(run.width, 60);
  }
  TextRun turned = run;
  turned.origin = QPointF(250, 20);
  turned.rotation = 90;
  for (const TextRun& r : {run, turned}) {
    SCOPED_TRACE(r.rotation);
    RecordingSheetDevice recording;
    recording.setFillInk(Ink::gray(0));
    recording.text(r);
    const QRect screen = inked(onPicture(recording, 1)).dark;
    // The H's stems sit within a point or two of the run's ends; the cap
    // height of 20 pt DejaVu is about 14.6 pt.
    const QRect expected =
        r.rotation == 0 ? pixelsOf(QRectF(50, 100, r.width, 14.6), 1) : pixelsOf(QRectF(235.4, 20, 14.6, r.width), 1);
    EXPECT_TRUE(within(screen, expected, 3))
        << screen.x() << "," << screen.y() << " " << screen.width() << "x" << screen.height();
    std::string content;
    const QRect press = inked(onPdf(recording, 1, &content)).dark;
    EXPECT_TRUE(within(press, screen, 3))
        << press.x() << "," << press.y() << " " << press.width() << "x" << press.height();
  }
}

// A redraw keeps each text as it drew it and copies it in the next time:
// a text drawn after its like in another colour, size, width, turn or a
// fraction of a pixel away is what a first drawing of it alone gives.
TEST_F(SheetDeviceTest, AKeptTextIsTheTextAsDrawnAfresh) {
  TextRun base;
  base.text = QStringLiteral("Page 12 Ag");
  base.font = QStringLiteral("DejaVu Sans");
  base.size = 15;
  base.origin = QPointF(40, 120);
  struct Case {
    TextRun run;
    QColor ink;
  };
  std::vector<Case> cases;
  auto add = [&](const std::function<void(TextRun&)>& change, QColor ink = Qt::black) {
    TextRun run = base;
    change(run);
    cases.push_back({run, ink});
  };
  add([](TextRun&) {});
  add([](TextRun& r) { r.origin.rx() += 0.3; });
  add([](TextRun& r) { r.origin.ry() += 0.45; });
  add([](TextRun& r) { r.origin += QPointF(20, 10); });
  add([](TextRun&) {}, QColor(200, 0, 0));
  add([](TextRun& r) { r.size = 60; });
  add([](TextRun& r) { r.width = 150; });
  add([](TextRun& r) { r.rotation = 90; });
  add([](TextRun& r) { r.text = QStringLiteral("Page 13 Ag"); });
  const double scale = 1.5;
  auto draw = [&](const Case& c) {
    RecordingSheetDevice recording;
    recording.setFillInk(Ink::rgb(c.ink.red(), c.ink.green(), c.ink.blue()));
    recording.text(c.run);
    QImage picture(int(kSheetW * scale), int(kSheetH * scale), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    PictureSheetDevice device(picture, PictureSheetDevice::sheetTransform(kSheetH, scale));
    EXPECT_TRUE(device.play(recording));
    return picture;
  };
  // Each drawn once on this thread first, so that every one after the first
  // meets the others kept.
  for (const Case& c : cases) draw(c);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const QImage kept = draw(cases[i]);
    // A thread of its own keeps nothing drawn yet.
    QImage fresh;
    std::thread alone([&] { fresh = draw(cases[i]); });
    alone.join();
    EXPECT_FALSE(grayRegion(fresh, 0, 160).isEmpty()) << "the text is drawn";
    EXPECT_TRUE(kept == fresh);
  }
}

// The preview draws a side over its picture of the side before when the
// size is the same: nothing of the earlier side is left, not even where no
// call of the new one paints, and a picture still shown elsewhere is not
// drawn over.
TEST_F(SheetDeviceTest, ARedrawOverTheLastOneLeavesNothingOfIt) {
  auto side = [](const QRectF& background, const QRectF& mark, const QColor& ink) {
    SideDrawing d;
    d.PlateWidth = kSheetW;
    d.PlateHeight = kSheetH;
    d.HoldsPicture = true;
    d.calls.setTag(SheetTag(SheetPart::Background));
    d.calls.setFillInk(Ink::gray(128));
    d.calls.rectangle(background, Paint::Fill);
    d.calls.setTag(SheetTag(SheetPart::CropMark));
    d.calls.setFillInk(Ink::rgb(ink.red(), ink.green(), ink.blue()));
    d.calls.rectangle(mark, Paint::Fill);
    d.calls.setLineWidth(2);
    d.calls.setStrokeInk(Ink::gray(0));
    d.calls.line(QLineF(mark.topLeft(), mark.bottomRight()));
    return d;
  };
  const SideDrawing first = side(QRectF(0, 0, kSheetW, kSheetH), QRectF(200, 100, 60, 60), Qt::black);
  // Its background covers only the left half of the plate.
  const SideDrawing second = side(QRectF(0, 0, kSheetW / 2, kSheetH), QRectF(20, 20, 40, 40), Qt::red);
  const double scale = 1.5;
  const QSize size(int(kSheetW * scale), int(kSheetH * scale));
  const QTransform toPixels = PictureSheetDevice::sheetTransform(kSheetH, scale);
  QImage shown;
  first.redraw(shown, size, QImage(), toPixels);
  ASSERT_EQ(shown.size(), size);
  const uchar* memory = shown.constBits();
  second.redraw(shown, size, QImage(), toPixels);
  EXPECT_EQ(shown.constBits(), memory) << "drawn over in place";
  QImage alone;
  second.redraw(alone, size, QImage(), toPixels);
  EXPECT_TRUE(shown == alone);
  EXPECT_EQ(shown.pixelColor(toPixels.map(QPointF(230, 130)).toPoint()), QColor(Qt::white));

  const QImage kept = shown;
  first.redraw(shown, size, QImage(), toPixels);
  EXPECT_TRUE(kept == alone) << "the picture still shown elsewhere stays as it was";
  EXPECT_FALSE(shown == alone);
}
