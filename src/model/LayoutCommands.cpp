/*
 * Carries out single layout commands: taking page sizes from the first link, swapping the paper
 * turning, checking whether spreads can be turned into pages, and saving the sheet as a picture.
 * Each command returns false when it refuses or fails, though not every refusal shows a message.
 * The page sizes go through the full apply of the book settings, whereas the turning swap writes
 * its one key directly. The spread check also leaves the decoded front cell in the store's
 * TempDictionary.
 */
#include "model/LayoutCommands.h"

#include <QFileInfo>
#include <QPainter>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "model/BookSettingsLoader.h"
#include "model/BookSettingsModel.h"
#include "model/PageSizeFromLink.h"
#include "model/SignatureModel.h"
#include "model/SignatureNeighbours.h"
#include "services/EditLock.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Store.h"

namespace model {

bool SetPageSizesFromPDFLink() {
  // The lock is tested before anything is read, so a locked job is left untouched.
  if (services::CheckForfilelock(true)) return false;
  try {
    const std::optional<QSizeF> size = PageSizeFromFirstLink();
    if (!size) return false;
    settings::DictionaryRef signature = settings::Store::current().SignatureSettings;
    if (!signature) return false;
    // The book settings as their window would open on them, applied as its
    // OK applies them: the same checks and questions, with no hidden window.
    BookSettingsModel book = LoadBookSettingsModel(*signature);
    // Changes only the local model; OkPressed then applies it, and its answer is the result of the
    // command.
    SetPageSizes(book, size->width(), size->height());
    BookSettingsView noWindow;
    return OkPressed(book, noWindow);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-005"));
    return false;
  }
}

bool SwapPaperTurningStyle() {
  if (!base::AskConfirmation(QStringLiteral("Caution!"),
                             QStringLiteral("This action will swap the 'Paper Turning Method' without changing the "
                                            "corresponding properties including Page Numbers") +
                                 base::LineBreak() + QStringLiteral("Press 'OK' if you really want to continue..")))
    return false;
  settings::DictionaryRef signature = settings::Store::current().SignatureSettings;
  if (!signature) return false;
  const qint32 turning = signature->value(QStringLiteral("PaperTurningPopupMenu")).toInt();
  // Any value other than 0 turns into 0, and 0 turns into 1. No other key is touched, which is
  // what the question above warns about.
  signature->set(QStringLiteral("PaperTurningPopupMenu"), settings::Value(qint32(turning == 0 ? 1 : 0)));
  return true;
}

bool CheckSpreadtoPageAvailable() {
  // Shows the message and returns false, so each failed test below can leave in a single return
  // statement.
  const auto refuse = [](const char* message, const char* explanation) {
    base::ShowMessageWithExplanation(QString::fromUtf8(message), QString::fromUtf8(explanation));
    return false;
  };
  // The tests go from cheap to costly: job state and settings first, the database only once the
  // layout is known to be a single one-sided page.
  try {
    if (!base::JobState::current().JobOpen)
      return refuse("Spreads to pages required a opened single side layout.",
                    "Please create a layout with one page & one side");
    const auto setting = [](const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)); };
    if (setting("HorizontalRepeatField").toInt() > 1 || setting("VerticalRepeatField").toInt() > 1)
      return refuse("Spreads to pages required a single page layout.", "Please make a layout with 1 column and 1 row");
    if (setting("SignaturePerFormPopup").toInt() >= 1)
      return refuse("Spreads to pages required a single side layout.", "Please make a layout with 1 sides");
    const settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT * from FrontItemSettings"));
    if (!rows || rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      return refuse("Data Error", "");
    }
    // The cell has to be decoded before the databases are closed, since the text comes from the
    // open record set.
    settings::DictionaryRef cell = settings::DecodeDicData(rows->field(QStringLiteral("DicData")).text());
    settings::CloseAllDatabases();
    if (!cell) return refuse("Data Error", "");
    // From here on the store holds this cell, even if one of the two tests below refuses.
    settings::Store::current().TempDictionary = cell;
    if (cell->value(QStringLiteral("PageRotationAnglePopup")).toInt() != 0)
      return refuse("Spreads to pages need pages without rotation.", "Please make a layout with 0˚ rotation");
    if (cell->value(QStringLiteral("SymbolicPageNumberPopuprowtag")).toInt() <= 0)
      return refuse("Spreads to pages need a valid master page number.", "Please number master page");
    return true;
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("PDF Spread to Page Engine 5"));
    return false;
  }
}

// Appends to the full name and replaces nothing: "Book.job" gives "Book.job.jpg".
QString SignatureImageFileName(const QString& jobDocName) { return jobDocName + QStringLiteral(".jpg"); }

bool SaveSignatureImage(const QImage& sheet, const QString& file) {
  // An empty image or file name fails without a message; only a failed write further down tells
  // the user.
  if (sheet.isNull() || file.isEmpty()) return false;
  // JPEG has no alpha: what is clear on the sheet is the paper's white.
  QImage flat(sheet.size(), QImage::Format_RGB32);
  // A QImage made from a size starts with undefined pixels, so the fill is needed before anything
  // is drawn over it.
  flat.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved, so all drawing is finished by
    // then.
    QPainter p(&flat);
    p.drawImage(0, 0, sheet);
  }
  // The 80 is the JPEG quality on Qt's scale from 0 to 100.
  if (flat.save(file, "JPG", 80)) return true;
  base::ShowMessageWithExplanation(QStringLiteral("The image could not be saved"), QFileInfo(file).absoluteFilePath());
  return false;
}

}  // namespace model
