#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "platform/pdf/SourceStore.h"
#include "services/FileUtilities.h"
#include "services/JobDocument.h"
#include "services/JobFileCopy.h"
#include "services/JobFolders.h"
#include "services/JobStoreOps.h"
#include "services/LinkChecks.h"
#include "services/LinkStatusCheck.h"
#include "services/PageRasteriser.h"
#include "services/RecentFiles.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsValue.h"
#include "settings/Store.h"

namespace services {

namespace {

bool closeAndFail(const QString& why) {
  if (!why.isEmpty()) base::Log::write(QStringLiteral("Opening the job failed: ") + why);
  CloseJob();
  return false;
}

// A name from the job that picks a file must stay inside its folder.
bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

void checkLinksWhileOpening() {
  base::LinkStatusHooks& window = base::JobWindows::LinkStatusWindow();
  window.setVisible(false);
  const LinkStatusReport report = CheckJobLinks();
  // A failed statement has said what is wrong; the job is refused for it.
  if (settings::Store::current().databases.JobDatabaseFailed) return;
  // Before any window of the check waits for the user.
  ReadLinkedFilesAhead(report.Rows);
  if (!report.Loaded) {
    base::ShowMessage(QStringLiteral("Error on link setup"));
    window.showModal(report);
  } else if (report.Status == kLinksMissing || report.Status == kLinksModified) {
    base::ShowMessageWithExplanation(QStringLiteral("One or more Errors found"),
                                     report.Status == kLinksMissing
                                         ? QStringLiteral("One or more links are not available and..")
                                         : QStringLiteral("One or more links are modified till you update and.."));
    window.setOpenedWhileOpen(true);
    window.showModal(report);
  } else {
    window.close();
  }
  CheckLinkCount();
}

const QString kNotOpened = QStringLiteral("The Job couldn't be Opened.");

// The file's path, then what is wrong with it: every refusal of a job names
// the printer's own file, never the program's copy of it.
void refuseJob(const QString& file, const QString& what) {
  base::ShowMessageWithExplanation(
      kNotOpened, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()) + base::LineBreak() + what);
}

// SQLite's failure as the printer reads it, with SQLite's own words after.
QString unreadable(int code, const QString& said) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
      return QStringLiteral("The file is not a job database, or its beginning is damaged (%1).").arg(said);
    case SQLITE_CORRUPT:
      return QStringLiteral("The file is damaged: part of it is missing or written over (%1).").arg(said);
    default:
      return QStringLiteral("The file cannot be read (%1).").arg(said);
  }
}

class ReadOnlyJob {
 public:
  explicit ReadOnlyJob(const QString& file) {
    code_ = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    if (code_ == SQLITE_OK) sqlite3_extended_result_codes(db_, 1);
  }
  ~ReadOnlyJob() { sqlite3_close_v2(db_); }
  ReadOnlyJob(const ReadOnlyJob&) = delete;
  ReadOnlyJob& operator=(const ReadOnlyJob&) = delete;

  bool opened() const { return code_ == SQLITE_OK; }
  // Hands each row of `sql` (with `text` bound first, when given) to `row`
  // until it returns false; true when the statement ran, else the failure
  // is kept for damage().
  bool rows(const char* sql, const std::function<bool(sqlite3_stmt*)>& row, const QString& text = QString()) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK && !text.isNull()) {
      const QByteArray bytes = text.toUtf8();
      rc = sqlite3_bind_text(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW && !row(st)) rc = SQLITE_DONE;
    }
    if (rc != SQLITE_DONE) code_ = sqlite3_extended_errcode(db_);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  }
  QString damage() const {
    return unreadable(code_, db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code_)));
  }
  QString damage(int code) const { return unreadable(code, QString::fromUtf8(sqlite3_errstr(code))); }

 private:
  sqlite3* db_ = nullptr;
  int code_ = SQLITE_OK;
};

QString columnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(st, column)) : QString();
}

}  // namespace

std::optional<QString> JobFileDamage(const QString& file) {
  ReadOnlyJob job(file);
  if (!job.opened()) return job.damage();
  // The whole file first: a truncated or overwritten one fails here, before
  // any of its rows is taken for a job.
  QString check;
  if (!job.rows("PRAGMA quick_check", [&](sqlite3_stmt* st) {
        check = columnText(st, 0);
        return false;
      }))
    return job.damage();
  if (check != QLatin1String("ok")) return job.damage(SQLITE_CORRUPT);

  QHash<QString, QSet<QString>> schema;
  QStringList tables;
  if (!job.rows("SELECT name FROM sqlite_master WHERE type = 'table'", [&](sqlite3_stmt* st) {
        tables << columnText(st, 0);
        return true;
      }))
    return job.damage();
  for (const QString& table : tables) {
    QSet<QString>& columns = schema[table.toCaseFolded()];
    if (!job.rows(
            "SELECT name FROM pragma_table_info(?1)",
            [&](sqlite3_stmt* st) {
              columns.insert(columnText(st, 0).toCaseFolded());
              return true;
            },
            table))
      return job.damage();
  }
  JobStoreOps& ops = JobStoreOps::current();
  const QString missing = ops.JobSchemaDamage(schema);
  if (!missing.isEmpty()) return missing;

  // The rows the job is read from, each read as opening reads it.
  const struct Row {
    const char* sql;
    QString none;
    QString damaged;
  } rows[] = {{"SELECT DicData FROM DocumentSettings ORDER BY rowid LIMIT 1",
               QStringLiteral("Its table \"DocumentSettings\" has no rows: the job holds no book settings."),
               QStringLiteral("Its book settings are damaged.")},
              {"SELECT DicData FROM Preferences ORDER BY rowid LIMIT 1", QStringLiteral("Its preferences are missing."),
               QStringLiteral("Its preferences are damaged.")}};
  for (const Row& r : rows) {
    std::optional<QString> text;
    if (!job.rows(r.sql, [&](sqlite3_stmt* st) {
          text = columnText(st, 0);
          return false;
        }))
      return job.damage();
    if (!text) return r.none;
    if (!ops.DecodeDicData(*text)) return r.damaged;
  }
  return std::nullopt;
}

bool IsSoundJobFile(const QString& file) {
  const std::optional<QString> damage = JobFileDamage(file);
  if (!damage) return true;
  refuseJob(file, *damage);
  base::Log::write(QStringLiteral("Not opened: ") + file + QStringLiteral(" is damaged: ") + *damage);
  return false;
}

bool IsOpenableJobFile(const QString& file) {
  if (file.isEmpty()) return false;
  const QFileInfo info(file);
  if (!info.exists()) {
    // A file that is there under a name the program cannot read is not
    // "not found": the user must rename it.
    if (HasUnreadableName(file)) {
      base::ShowMessageWithExplanation(
          QStringLiteral("The name of the job file cannot be read."),
          QDir::toNativeSeparators(file) + base::LineBreak() +
              QStringLiteral("Part of the name is not UTF-8 text, so Quirebind cannot open the file by its name. "
                             "Rename the file and open it again."));
      base::Log::write(QStringLiteral("Not opened: ") + file + QStringLiteral(" has a name that cannot be read"));
      return false;
    }
    base::ShowMessageWithExplanation(QStringLiteral("The job you requested not found!"), file);
    // Said once: the recent files no longer offer it.
    RemoveRecentFile(file);
    base::Log::write(QStringLiteral("Not opened: ") + file + QStringLiteral(" not found"));
    return false;
  }
  // Told by its name, as the desktop tells it: a PDF, a text or a job
  // renamed is not opened as a job, and a folder is no job at all.
  if (!info.isFile() || !IsJobDocument(file)) {
    base::ShowMessageWithExplanation(
        (info.isDir() ? QStringLiteral("The folder \"%1\" is not a Quirebind job.")
                      : QStringLiteral("The file \"%1\" is not a Quirebind job."))
            .arg(info.fileName()),
        QDir::toNativeSeparators(info.absoluteFilePath()) + base::LineBreak() +
            QStringLiteral("Quirebind opens job files, whose names end in \".tfdd\" or \".tfd3\"."));
    base::Log::write(QStringLiteral("Not opened: ") + file + QStringLiteral(" is not a job document"));
    return false;
  }
  // An empty file is no job at all; read as a database it would be refused
  // for lacking a table, which sends the user looking inside it.
  if (info.size() == 0) {
    base::ShowMessageWithExplanation(QStringLiteral("The Job couldn't be Opened."),
                                     QDir::toNativeSeparators(info.absoluteFilePath()) + base::LineBreak() +
                                         QStringLiteral("The file is empty (0 bytes): it holds no job."));
    base::Log::write(QStringLiteral("Not opened: ") + file + QStringLiteral(" is empty"));
    return false;
  }
  return true;
}

// The job's books, read beside the rest of the opening, and the pages of
// its first form: the first side shown then finds its pages' turns and boxes
// read. In the order of the pages, each file where the link check found it.
void ReadLinkedFilesAhead(QList<LinkStatusRow> rows) {
  pdf::SourceStore& store = pdf::SourceStore::shared();
  if (!store.readsAhead()) return;
  const int most = store.filesReadAheadAtMost();
  // A form of a damaged job may claim any number of pages: past this many
  // the pages are read when they are shown.
  constexpr qint64 kMostPagesAhead = 256;
  const qint64 firstForm = std::min(PagesPerForm(JobPrintFormLayout()), kMostPagesAhead);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const LinkStatusRow& a, const LinkStatusRow& b) { return a.LinkNumber < b.LinkNumber; });
  std::vector<pdf::SourceStore::AheadFile> files;
  for (const LinkStatusRow& row : rows) {
    if (!row.Linked || row.Blankpage != 0 || row.LinkNumber <= 0 || row.File.isEmpty()) continue;
    auto file = std::find_if(files.begin(), files.end(),
                             [&](const pdf::SourceStore::AheadFile& f) { return f.file == row.File; });
    if (row.LinkNumber > firstForm) {
      // Past the first form only the files count, and the store reads no
      // more than the few it keeps parsed: the rest of a long list of files
      // need not be looked through.
      if (file == files.end() && int(files.size()) < most) files.push_back({row.File, {}});
      if (int(files.size()) >= most) break;
      continue;
    }
    if (file == files.end()) {
      if (int(files.size()) >= most) continue;
      files.push_back({row.File, {}});
      file = files.end() - 1;
    }
    const qint32 page = settings::truncateToInt(settings::leadingNumber(row.PageNumber));
    if (page >= 1) file->pages.push_back(page);
  }
  store.readAhead(files);
}

bool LoadJob(const QString& file) {
  try {
    if (file.isEmpty()) return false;
    base::JobState& state = base::JobState::current();
    settings::Store& store = settings::Store::current();
    state.UntitledJob = false;

    const QFileInfo info(file);
    if (!IsOpenableJobFile(file)) return closeAndFail(QString());

    // The work copy: a checked copy of the document in the Temp folder.
    const QString tempFolder = store.folders.TempFolder;
    if (tempFolder.isEmpty() || !QDir(tempFolder).exists()) return closeAndFail(QStringLiteral("no Temp folder"));
    const QString workCopy = WorkCopyPathFor(tempFolder, file);
    if (IsSameFile(workCopy, file)) {
      base::ShowMessageWithExplanation(QStringLiteral("The Job couldn't be Opened."),
                                       QStringLiteral("A job in the program's Temp folder cannot be opened."));
      return closeAndFail(file + QStringLiteral(" is in the Temp folder"));
    }
    settings::CloseAllDatabases();
    settings::SetJobFile(QString());
    // Before it is read: a save from elsewhere while it is copied is then
    // asked about at the next save rather than missed.
    state.DocumentStamp = pdf::FileStamp::of(info.absoluteFilePath());
    QString why;
    if (!CopyJobDatabase(file, workCopy, &why)) {
      // A copy fails on a damaged job too: the job is named, not its copy.
      const std::optional<QString> damage = JobFileDamage(file);
      if (damage)
        refuseJob(file, *damage);
      else
        base::ShowMessageWithExplanation(kNotOpened, why);
      return closeAndFail(why);
    }
    settings::SetJobFile(workCopy);
    state.DocumentFile = info.absoluteFilePath();
    MarkWorkCopyOpen(workCopy, state.DocumentFile);
    // What a save of this job that was cut short left beside it goes now,
    // not at its next save only.
    RemoveStaleCopies(state.DocumentFile);

    JobStoreOps& ops = JobStoreOps::current();
    if (!ops.UpgradeDatabase(QStringLiteral("Item"))) {
      settings::CloseAllDatabases();
      return closeAndFail(QStringLiteral("the schema could not be brought up to date"));
    }

    settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT * from DocumentSettings"));
    if (!rows) {
      settings::CloseAllDatabases();
      return closeAndFail(QStringLiteral("DocumentSettings could not be read"));
    }
    if (rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      refuseJob(file, QStringLiteral("Its table \"DocumentSettings\" has no rows: the job holds no book settings."));
      return closeAndFail(QStringLiteral("DocumentSettings is empty"));
    }
    settings::DictionaryRef layout = ops.DecodeDicData(rows->field(QStringLiteral("DicData")).text());
    if (!layout) {
      settings::CloseAllDatabases();
      refuseJob(file, QStringLiteral("Its book settings are damaged."));
      return closeAndFail(QStringLiteral("the book settings do not decode"));
    }
    store.SignatureSettings = layout;
    state.CurrentJobName = info.fileName();
    settings::CloseAllDatabases();

    if (settings::GetSignatureSetting(QStringLiteral("VersionInfoField")).toInt() < QB_VERSION_MAJOR) {
      if (!base::AskConfirmation(QStringLiteral("This Document was created with a previous version of Quirebind"),
                                 QStringLiteral("Do you want to convert to current version and open ?")))
        return closeAndFail(QString());
      if (!ops.UpgradeFoldingTypes()) return closeAndFail(QStringLiteral("the conversion failed"));
    }

    checkLinksWhileOpening();
    if (store.databases.JobDatabaseFailed) return closeAndFail(QStringLiteral("the job's links could not be read"));

    if (!ops.LoadJobPreferences()) return closeAndFail(QStringLiteral("the job's preferences could not be read"));
    state.RulerCoordinateIndex = settings::GetGlobalPreference(QStringLiteral("RulerCoordinatePopupMenu")).toInt();

    if (settings::GetGlobalPreference(QStringLiteral("ColorBarMenuListIndex")).toInt() != 0) {
      const QString name = settings::GetGlobalPreference(QStringLiteral("ColorBarMenu")).toText();
      const QString folder = store.folders.UserColorBarsFolder;
      if (isPlainFileName(name) && !folder.isEmpty()) {
        state.CustomColorBarFile = QDir(folder).filePath(name);
        if (QFileInfo::exists(state.CustomColorBarFile)) {
          const QImage picture = RenderPDFPageToPicture(state.CustomColorBarFile, 1);
          if (!picture.isNull()) state.CustomColorBarPicture = picture;
        }
      } else {
        base::Log::write(QStringLiteral("Colour bar name refused: ") + name);
      }
    }

    if (!ops.SelectUnit(settings::GetGlobalPreference(QStringLiteral("unit")).toText(), false))
      return closeAndFail(QStringLiteral("the job's unit could not be applied"));

    // Whatever statement failed on the way has told the user; a job whose
    // database fails is not opened half-read.
    if (store.databases.JobDatabaseFailed) return closeAndFail(QStringLiteral("the job's database failed"));

    // The shipped example and templates are where a job starts, not its
    // document, whichever way they were opened: the job is untitled, so that
    // Save asks for a file of its own and the shipped one stays as it is.
    if (IsShippedJobFile(state.DocumentFile)) {
      state.UntitledJob = true;
      state.ExampleDocumentFile = state.DocumentFile;
    }

    // Opening has written the work copy (its schema, its unit) without
    // changing the job: this is the content a crash is compared with.
    MarkWorkCopySaved(workCopy, state.DocumentFile);
    WorkCopyUpkeep& upkeep = WorkCopyUpkeep::current();
    upkeep.settingsStored();
    upkeep.start();

    AddRecentFile();
    state.JobOpen = true;
    ++state.JobSerial;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-011"));
    CloseJob();
    return false;
  }
}

bool OpenJobDocument(const QString& file) {
  try {
    base::JobState& state = base::JobState::current();
    base::MainWindowHooks& window = base::JobWindows::MainWindow();
    // A file that cannot be a job, or a job that is damaged, is told before
    // anything is asked or closed: the open job stays as it is.
    if (!IsOpenableJobFile(file) || !IsSoundJobFile(file)) {
      state.OpeningDocument = false;
      return false;
    }
    if (state.JobOpen) {
      if (window.ClosingDocument()) return false;
      window.CloseDocument();
      // The window's close step ends the job; make sure of it.
      if (state.JobOpen) CloseJob();
    }
    if (!LoadJob(file)) {
      state.OpeningDocument = false;
      return false;
    }
    window.closeTemplateWindow();
    window.OpenNotes();
    window.DisplayJob(true);
    if (settings::Store::current().databases.JobDatabaseFailed) {
      // Showing the job met damage that opening could not see; the statement
      // has told the user. The job is closed rather than left half-shown.
      base::Log::write(QStringLiteral("Opening the job failed: its database failed while it was shown"));
      state.OpeningDocument = false;
      state.OpeningDocumentFile.clear();
      window.CloseDocument();
      if (state.JobOpen) CloseJob();
      return false;
    }
    window.DoZoomPreview(1.0);
    state.OpeningDocument = false;
    state.OpeningDocumentFile.clear();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-006"));
    return false;
  }
}

}  // namespace services
