#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "output/RunSnapshotReader.h"
#include "settings/DatabaseAccess.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"

namespace {

// A picture of one colour, stored as a link's thumbnail is.
QByteArray thumbnailOf(const QColor& colour) {
  QImage picture(24, 32, QImage::Format_RGB32);
  picture.fill(colour);
  return settings::PictureToJPEGText(picture);
}

// The colour in the middle of a picture; invalid for none.
QColor middle(const QImage& picture) {
  return picture.isNull() ? QColor() : QColor(picture.pixel(picture.width() / 2, picture.height() / 2));
}

bool near(const QColor& a, const QColor& b) {
  return a.isValid() && std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

}  // namespace

// The preview's thumbnails are each link's own, read by the row the run
// read: the first row of its number, whatever the order of the table; a
// table written anew since the run read it still gives each link its own,
// and a link without a row gives none.
TEST(JobThumbnails, EachLinkGetsTheThumbnailOfItsOwnRow) {
  testsupport::OpenLinkJob job(false);
  testsupport::SqliteProbe probe(job.support.databases().JobFile);
  const QColor red(220, 30, 30), green(30, 200, 40), blue(40, 40, 220), grey(128, 128, 128);
  const auto store = [&](int number, const char* linked, const QColor& colour) {
    ASSERT_TRUE(probe.exec("INSERT INTO LinkSettings (LinkNumber, Linked, Name, ThumbNail) VALUES (?, ?, 'a.pdf', ?)",
                           {number, linked, thumbnailOf(colour)}));
  };
  store(3, "1", red);
  store(1, "1", green);
  store(2, "1", blue);
  store(2, "0", grey);  // a later row of the same number: the first is the one shown
  settings::CloseAllDatabases();

  const std::shared_ptr<const engine::RunSnapshot> run = output::ReadRunSnapshot();
  ASSERT_TRUE(run->thumbnails);
  EXPECT_TRUE(near(middle(run->thumbnails->thumbnail(1)), green));
  EXPECT_TRUE(near(middle(run->thumbnails->thumbnail(2)), blue));
  EXPECT_TRUE(near(middle(run->thumbnails->thumbnail(3)), red));
  EXPECT_TRUE(run->thumbnails->thumbnail(4).isNull());

  // Written anew in another order, as a save of the links writes them.
  ASSERT_TRUE(probe.exec("DELETE FROM LinkSettings"));
  store(1, "1", red);
  store(2, "1", green);
  store(3, "1", blue);
  settings::CloseAllDatabases();
  EXPECT_TRUE(near(middle(run->thumbnails->thumbnail(1)), red));
  EXPECT_TRUE(near(middle(run->thumbnails->thumbnail(2)), green));
  EXPECT_TRUE(near(middle(run->thumbnails->thumbnail(3)), blue));
}
