/*
 * Turns stored pagination layouts into the rows of a short list, compares them with the open job
 * and works out how a layout's preview changes with the user's choices. Database rows become
 * PaginationLayout values first; the listing and comparing functions then work on those values and
 * a JobLayout alone, without the database. The preview takes two steps: AdaptPreview decides from
 * numbers and flags, and AdaptPictures carries out the picture part of that decision on the
 * images.
 */
#include "model/PaginationLayouts.h"

#include <QPainter>

#include "base/ErrorReporting.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace model {

namespace {

// The listings label by position: the first row gets the landscape text and a later one the
// portrait text. With a higher limit a third row would read as portrait too.
constexpr int MaxListedLayouts = 2;

const QString& landscape() {
  static const QString text = QStringLiteral("Landscape Printing Mode ");
  return text;
}
const QString& portrait() {
  static const QString text = QStringLiteral("Portrait Printing Mode ");
  return text;
}
const QString& defaultMark() {
  static const QString text = QStringLiteral(" \u272D ");
  return text;
}
const QString& chosenMark() {
  static const QString text = QStringLiteral(" \u2714");
  return text;
}

qint32 temp(const char* key) { return settings::GetTempSetting(QString::fromLatin1(key)).toInt(); }

}  // namespace

PaginationLayout PaginationLayoutFromRow(const settings::RecordSet& rows) {
  auto integer = [&](const char* column) { return rows.field(QString::fromLatin1(column)).integerValue(); };
  PaginationLayout layout;
  layout.id = integer("ID");
  layout.enabled = rows.field(QStringLiteral("Enabled")).booleanValue();
  // The column is asked for first, so a table without DefaultItem gives False and the field is not
  // read.
  layout.isDefault =
      rows.hasField(QStringLiteral("DefaultItem")) && rows.field(QStringLiteral("DefaultItem")).booleanValue();
  layout.jobType = integer("JobType");
  layout.pdfPage = integer("PDFPage");
  layout.sideCount = integer("SideCount");
  layout.paginationMethod = integer("PaginationMethod");
  layout.columnCount = integer("ColumnCount");
  layout.rowCount = integer("RowCount");
  layout.spineAxis = integer("SpineAxis");
  layout.flipMethod = integer("FlipMethod");
  layout.frontNumbers = rows.field(QStringLiteral("FrontNumbers")).text();
  layout.backNumbers = rows.field(QStringLiteral("BackNumbers")).text();
  return layout;
}

std::optional<QList<PaginationLayout>> ReadLayoutsForPages(qint32 pagesPerForm, std::optional<qint32> jobType) {
  QString sql = QStringLiteral("SELECT * FROM AutoPageNumbers WHERE PDFPage = ? AND Enabled = '1'");
  QList<QVariant> values{pagesPerForm};
  // The job type is appended after the page count because the values are bound to the placeholders
  // in order.
  if (jobType) {
    sql += QStringLiteral(" AND JobType = ?");
    values << *jobType;
  }
  settings::RecordSetRef rows = settings::SelectUserDatabase(sql, values);
  // A null record set means a failed read and gives None; a query that finds no row gives an empty
  // list instead.
  if (!rows) {
    settings::CloseAllDatabases();
    return std::nullopt;
  }
  QList<PaginationLayout> layouts;
  for (; !rows->atEnd(); rows->moveNext()) layouts << PaginationLayoutFromRow(*rows);
  settings::CloseAllDatabases();
  return layouts;
}

JobLayout JobLayoutFromTempSettings() {
  JobLayout job;
  // sides counts from 0 while a layout's sideCount counts from 1, so the comparisons below add 1:
  // a job with sides 1 goes with sideCount 2.
  job.sides = temp("SignaturePerFormPopup");
  job.imposingStyle = temp("ImposingStylePopup");
  job.columns = temp("HorizontalRepeatField");
  job.rows = temp("VerticalRepeatField");
  job.bindingAxis = temp("BindingAxisPopupMenu");
  job.paperTurning = temp("PaperTurningPopupMenu");
  return job;
}

LayoutListing ListLayoutsForNewBook(const QList<PaginationLayout>& layouts) {
  LayoutListing listing;
  int defaultRow = 0;
  for (const PaginationLayout& l : layouts) {
    if (listing.rows.size() >= MaxListedLayouts) break;
    QString text = listing.rows.isEmpty() ? landscape() : portrait();
    if (l.isDefault) {
      text += defaultMark();
      // The size before the row is appended is the index the row will get. Without a default
      // layout the first row stays selected.
      defaultRow = int(listing.rows.size());
    }
    listing.rows << LayoutListRow{text, l.id};
  }
  if (!listing.rows.isEmpty()) listing.selected = defaultRow;
  return listing;
}

LayoutListing ListLayoutsForJob(const QList<PaginationLayout>& layouts, const JobLayout& job, qint32 jobType,
                                qint32 chosenID) {
  LayoutListing listing;
  // No layout carries ID 0: nothing was chosen.
  if (chosenID == 0) chosenID = -1;
  int chosenRow = -1;
  for (const PaginationLayout& l : layouts) {
    // The limit counts accepted rows, so skipped layouts take no place. For a job with sides 1,
    // layouts with sideCount 1, 2, 2 of the right job type list the second and third, and the
    // second gets the landscape text.
    if (listing.rows.size() >= MaxListedLayouts) break;
    if (l.sideCount != job.sides + 1 || l.jobType != jobType) continue;
    QString text;
    if (listing.rows.isEmpty()) {
      text = landscape();
    } else {
      // Sides and job type already agree here through the filter above, so these four equal values
      // leave paper turning as the one difference.
      const bool onlyTurningDiffers = l.paginationMethod == job.imposingStyle && l.columnCount == job.columns &&
                                      l.rowCount == job.rows && l.spineAxis == job.bindingAxis &&
                                      l.flipMethod != job.paperTurning;
      text = onlyTurningDiffers ? QStringLiteral("* ") + portrait() : portrait();
    }
    if (l.isDefault) text += defaultMark();
    if (l.id == chosenID) {
      text += chosenMark();
      chosenRow = int(listing.rows.size());
    }
    listing.rows << LayoutListRow{text, l.id};
  }
  // A chosen layout that was filtered out or lies beyond the limit leaves chosenRow at -1, and the
  // first row is selected instead.
  if (!listing.rows.isEmpty()) listing.selected = chosenRow >= 0 ? chosenRow : 0;
  return listing;
}

QString LayoutMismatchMessage(const PaginationLayout& layout, const JobLayout& job) {
  // The order of the entries is the order of the lines in the message. The texts hold a bullet
  // character and are therefore read as UTF-8.
  const struct {
    qint32 layout, job;
    const char* text;
  } checks[] = {
      {layout.sideCount, job.sides + 1, "\u2022 Number of Signature Sides are not Matching!"},
      {layout.paginationMethod, job.imposingStyle, "\u2022 Pagination Method is not Matching!"},
      {layout.columnCount, job.columns, "\u2022 Number of Columns are not Matching!"},
      {layout.rowCount, job.rows, "\u2022 Number of Rows are not Matching!"},
      {layout.spineAxis, job.bindingAxis, "\u2022 Page Orientation is not Matching!"},
      {layout.flipMethod, job.paperTurning, "\u2022 Front & Back Paper Turning method not Matching!"},
  };
  QString lines;
  for (const auto& c : checks)
    if (c.layout != c.job) lines += QString::fromUtf8(c.text) + base::LineBreak();
  // Returning here keeps the closing sentence away from a matching layout, so an empty text means
  // a match.
  if (lines.isEmpty()) return lines;
  return lines + base::LineBreak() + QStringLiteral("Some of the basic settings are not matching for this layout!");
}

// Combining the sides doubles one count. A two-sided layout of 2 columns and 3 rows on a one-sided
// job becomes 4 by 3 with userTurning 0, and 2 by 6 with userTurning 1. The counts are set even
// when a picture is missing, while the combined picture needs both.
PreviewAdaptation AdaptPreview(qint32 layoutSides, qint32 layoutTurning, qint32 userSides, qint32 userTurning,
                               bool frontPicture, bool backPicture, qint32 columns, qint32 rows) {
  using Pictures = PreviewAdaptation::Pictures;
  PreviewAdaptation a;
  const bool sidesChanged = userSides != layoutSides;
  const bool changed = sidesChanged || userTurning != layoutTurning;
  const bool twoSided = layoutSides == 1;
  // turn asks for a change because an unchanged layout with turning 0 is shown as loaded. tumble
  // does not, as its back is turned even for the layout's own values.
  const bool turn = twoSided && changed && userTurning == 0;
  const bool tumble = twoSided && userTurning == 1;
  const bool both = frontPicture && backPicture;
  // A one-sided layout enters neither inner branch: it is marked as edited, but its pictures and
  // counts stay as they are.
  if (changed) {
    a.UserEdited = true;
    if (turn) {
      a.UserPaperTurningMethod = 0;
      // Both sides of the layout on one side of the paper: twice the
      // columns, whether or not the pictures exist to show it.
      if (sidesChanged) {
        a.userColumns = columns * 2;
        a.userRows = rows;
        if (both) a.pictures = Pictures::SideBySide;
      }
    } else if (tumble) {
      a.UserPaperTurningMethod = 1;
      if (sidesChanged) {
        a.userColumns = columns;
        a.userRows = rows * 2;
        if (both) a.pictures = Pictures::BackAboveFront;
      } else if (backPicture) {
        a.pictures = Pictures::TurnBack;
      }
    }
  } else if (tumble) {
    // Nothing differs from the layout here, yet turning 1 still counts as an edit so that the
    // method is passed on.
    a.UserEdited = true;
    a.UserPaperTurningMethod = 1;
    if (both) a.pictures = Pictures::TurnBack;
  }
  return a;
}

namespace {

QImage upsideDown(const QImage& picture) {
  QImage turned = picture.convertToFormat(QImage::Format_ARGB32);
  // Mirroring along both axes equals a turn by 180 degrees: the size stays and text is not
  // reversed, as it would be with one axis.
  return turned.mirrored(true, true);
}

}  // namespace

void AdaptPictures(LayoutPictures& pictures, PreviewAdaptation::Pictures how) {
  using Pictures = PreviewAdaptation::Pictures;
  const bool both = !pictures.front.isNull() && !pictures.back.isNull();
  switch (how) {
    case Pictures::AsLoaded:
      return;
    case Pictures::TurnBack:
      if (!pictures.back.isNull()) pictures.back = upsideDown(pictures.back);
      return;
    case Pictures::SideBySide:
    case Pictures::BackAboveFront:
      // With one picture missing there is nothing to combine, and the pair is left untouched.
      if (!both) return;
      break;
  }
  // This refers to pictures.front itself, so it must not be read as the old front once the
  // combined picture is assigned below.
  const QImage& front = pictures.front;
  QImage back = pictures.back;
  QImage combined;
  if (how == Pictures::SideBySide) {
    // The widths add up and the front gives the height: two pictures of 300 by 200 make one of 600
    // by 200.
    combined = QImage(back.width() + front.width(), front.height(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill also gives transparent parts of the pictures a
    // white ground.
    combined.fill(Qt::white);
    // The painter ends with this block, before the finished picture is handed over.
    QPainter p(&combined);
    p.drawImage(0, 0, front);
    p.drawImage(front.width(), 0, back);
  } else {
    // The back is turned before its size is taken and it is drawn at the top; the front starts at
    // the back's height.
    back = upsideDown(back);
    combined = QImage(back.width(), front.height() + back.height(), QImage::Format_ARGB32);
    combined.fill(Qt::white);
    QPainter p(&combined);
    p.drawImage(0, 0, back);
    p.drawImage(0, back.height(), front);
  }
  pictures.front = combined;
  pictures.back = QImage();
}

}  // namespace model
