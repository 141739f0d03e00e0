// Writes the example archives: "BookExampleSource.zip" holds the example
// book's PDF, typeset here, and "BookExample.zip" the example job
// "Book Example.tfdd", made as the program makes a new book: the job schema,
// the built-in pagination layout that fits a new job's book settings, the
// page cells and folding rows those settings give, numbered by the layout,
// and a link to every page of that PDF.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "ToolSupport.h"
#include "base/AppContext.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "model/BookSettingsLoader.h"
#include "model/PageNumberGridModule.h"
#include "model/SignatureModel.h"
#include "platform/ProgramEntry.h"
#include "settings/DatabaseAccess.h"
#include "settings/DatabaseRecord.h"
#include "settings/DefaultFont.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/LocalDatabaseSetup.h"
#include "settings/SettingsRows.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "settings/SupportFolders.h"
#include "settings/Units.h"
#include "settings/UserDatabaseSetup.h"

namespace {

constexpr int kExamplePages = 16;
const char* const kExamplePdfName = "Book Example.pdf";

// Sixteen A4 pages (the page size a new job starts with), each with its page number large enough to be read on an
// imposed sheet's preview, and its head marked so that a page standing on its
// head is seen at once.
QByteArray examplePdf() {
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw std::runtime_error("no temporary folder");
  const QString path = scratch.filePath(QStringLiteral("book.pdf"));
  {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Quirebind Example Book"));
    writer.setCreator(QStringLiteral("Quirebind"));
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    for (int n = 1; n <= kExamplePages; ++n) {
      if (n > 1) writer.newPage();
      const QColor tint = QColor::fromHsv((n * 360 / kExamplePages) % 360, 60, 250);
      painter.fillRect(page, tint);
      painter.fillRect(QRect(page.left(), page.top(), page.width(), page.height() / 10), tint.darker(140));
      QFont head(QStringLiteral("DejaVu Sans"));
      head.setPixelSize(14);
      painter.setFont(head);
      painter.setPen(Qt::white);
      painter.drawText(QRect(page.left(), page.top(), page.width(), page.height() / 10), Qt::AlignCenter,
                       QStringLiteral("Quirebind Example Book - head"));
      QFont number(QStringLiteral("DejaVu Sans"));
      number.setPixelSize(page.height() / 3);
      number.setBold(true);
      painter.setFont(number);
      painter.setPen(QColor(30, 30, 30));
      painter.drawText(page, Qt::AlignCenter, QString::number(n));
      QFont foot(QStringLiteral("DejaVu Serif"));
      foot.setPixelSize(12);
      painter.setFont(foot);
      painter.drawText(page.adjusted(36, 0, -36, -30), Qt::AlignBottom | (n % 2 ? Qt::AlignRight : Qt::AlignLeft),
                       QStringLiteral("Page %1 of %2").arg(n).arg(kExamplePages));
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the typeset example");
  return file.readAll();
}

// The built-in layouts in the user database; the first enabled one that
// fits the book settings of the job is the one the job's pages follow, as
// when the pagination window opens on a new book.
qint32 matchingLayout() {
  settings::RecordSetRef rows =
      settings::SelectUserDatabase(QStringLiteral("SELECT ID FROM AutoPageNumbers WHERE Enabled = '1' ORDER BY ID"));
  QList<qint32> ids;
  for (; rows && !rows->atEnd(); rows->moveNext()) ids << rows->field(QStringLiteral("ID")).integerValue();
  settings::CloseAllDatabases();
  model::SetItemsForMatching();
  const std::optional<int> found = model::SearchForMatchedLayout(ids);
  if (!found || ids.isEmpty()) throw std::runtime_error("no built-in pagination layout to match");
  const qint32 id = ids.at(*found);
  const model::PaginationLayoutLookup layout = model::ReadPaginationLayout(id, true);
  if (!layout.layout || layout.layout->columnCount != settings::GetSignatureSetting("HorizontalRepeatField").toInt() ||
      layout.layout->rowCount != settings::GetSignatureSetting("VerticalRepeatField").toInt())
    throw std::runtime_error("no built-in pagination layout fits a new job");
  return id;
}

// The book made as the pagination window's OK makes a new one: the layout
// goes into the book settings, and the book settings window, opened on them
// without being shown, applies them. Its apply writes the settings into the
// job's document row; the row then takes them as they are after the apply.
void applyBookSettings(qint32 layoutID) {
  settings::Store& store = settings::Store::current();
  store.SignatureSettings->set(QStringLiteral("SelectedPaginationID"), settings::Value(layoutID));
  store.SignatureSettings->set(QStringLiteral("PaginationSelectedForNew"), settings::Value(true));
  if (!model::LoadPaginationLayoutSettings(layoutID, false)) throw std::runtime_error("cannot load the layout");
  model::BookSettingsModel book = model::LoadBookSettingsModel(*store.SignatureSettings);
  book.NewTemplate = true;
  book.NewTemplateAuto = true;
  struct HiddenWindow : model::BookSettingsView {
    void focusField(const QString&) override {}
    void closeWindow() override {}
  } window;
  if (!model::OkPressed(book, window)) throw std::runtime_error("the book settings were not applied");
  if (!settings::ExecuteJobDatabase(QStringLiteral("UPDATE DocumentSettings SET DicData = ?"),
                                    {settings::EncodeDictionary(store.SignatureSettings)}))
    throw std::runtime_error("cannot store the book settings");
}

// The example job: a new job file as the program makes one, its book named
// "Book Example", and one link per page of the example PDF. The PDF is linked
// by name: the program finds it in the Example Resources folder.
QByteArray exampleJob(const QByteArray& pdf, const QByteArray& layouts) {
  QTemporaryDir home;
  if (!home.isValid()) throw std::runtime_error("no temporary folder");
  settings::ScopedStore store;
  store->folders.dataRoot = home.path();
  base::ScopedJobState job;
  settings::DefaultFontName() = settings::FindDefaultFontName();
  if (!settings::SetUpSupportFolders()) throw std::runtime_error("cannot lay out the support folders");
  if (!settings::CreateLocalTables(settings::LocalTableList()) || !settings::WriteFactoryDefaults())
    throw std::runtime_error("cannot make the local settings");
  for (const char* table : {"LocalSettings", "AdminSettings", "GlobalPreferences"})
    if (!settings::LoadSettingsTable(QLatin1String(table))) throw std::runtime_error("cannot read the local settings");
  settings::LoadUnitGlobals();
  settings::CloseAllDatabases();
  if (!settings::CreateUserTables(settings::UserTableList(), layouts))
    throw std::runtime_error("cannot make the user database");
  if (!settings::CreateNewJobFile()) throw std::runtime_error("cannot make the job file");
  const QString jobFile = store->databases.JobFile;
  applyBookSettings(matchingLayout());

  const QString pdfPath = QDir(store->folders.ExampleResourcesFolder).filePath(QString::fromLatin1(kExamplePdfName));
  tools::writeFileAtomically(pdfPath, pdf);
  for (int page = 1; page <= kExamplePages; ++page) {
    settings::DatabaseRecord link;
    link.setInteger(QStringLiteral("LinkNumber"), page);
    link.setBoolean(QStringLiteral("Linked"), true);
    link.setText(QStringLiteral("Name"), QString::fromLatin1(kExamplePdfName));
    link.setText(QStringLiteral("FilePath"), QString::fromLatin1(kExamplePdfName));
    link.setInteger(QStringLiteral("Blankpage"), 0);
    link.setInteger(QStringLiteral("PageNumber"), page);
    link.setDouble(QStringLiteral("PageWidth"), 595.2755905511812);
    link.setDouble(QStringLiteral("PageHeight"), 841.8897637795277);
    link.setDouble(QStringLiteral("DateModified"), 0);
    link.setInteger(QStringLiteral("BBox"), 3);
    link.setDouble(QStringLiteral("PageShiftX"), 0);
    link.setDouble(QStringLiteral("PageShiftY"), 0);
    link.setText(QStringLiteral("BBoxName"), QStringLiteral("Media"));
    link.setText(QStringLiteral("Comments"), QStringLiteral("File import"));
    if (!settings::InsertJobRecord(QStringLiteral("LinkSettings"), link))
      throw std::runtime_error("cannot link a page");
  }
  if (!settings::ExecuteJobDatabase(QStringLiteral("update DocumentSettings set JobName = ?"),
                                    {QStringLiteral("Book Example")}))
    throw std::runtime_error("cannot name the job");
  settings::CloseAllDatabases();
  QFile file(jobFile);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the job file");
  const QByteArray bytes = file.readAll();
  file.close();
  settings::SetJobFile(QString());
  base::Log::setLogFile(QString());
  return bytes;
}

}  // namespace

int programMain(int argc, char** argv) {
  return tools::runGenerator(argc, argv, "examples", [](const QString& folder) {
    base::ScopedContext context;
    QFile layouts(folder + QStringLiteral("/paginationresources.text"));
    if (!layouts.open(QIODevice::ReadOnly)) throw std::runtime_error("the built-in pagination layouts are missing");
    const QByteArray pdf = examplePdf();
    const QByteArray job = exampleJob(pdf, layouts.readAll());
    tools::writeZipArchive(folder + QStringLiteral("/BookExampleSource.zip"),
                           {{QString::fromLatin1(kExamplePdfName), pdf}});
    tools::writeZipArchive(folder + QStringLiteral("/BookExample.zip"), {{QStringLiteral("Book Example.tfdd"), job}});
  });
}
