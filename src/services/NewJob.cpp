#include <QFileInfo>
#include <optional>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "services/FileSelection.h"
#include "services/JobDocument.h"
#include "services/JobStoreOps.h"
#include "services/LayoutCheck.h"
#include "services/LinkImport.h"
#include "services/PdfQueries.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/Store.h"

namespace services {

namespace {

// Why no book can be made from the chosen PDF, as the user is told; an empty
// text when the reading was cancelled; nothing for a file whose every page
// can be linked, with its first page's size and what was repaired to read
// it. The reader names the file and its fault (locked, damaged, not a PDF,
// no pages, a box that is no size) as the PDF utilities do, and a page
// further on that cannot be linked as the links window does.
std::optional<QString> bookPdfProblem(const QString& file, std::optional<QSizeF>& size, QString& note) {
  QString problem;
  size = GetPDFPageSize(file, 1, &problem, &note);
  if (!size)
    return problem.isEmpty() ? QStringLiteral("The PDF file \"%1\" cannot be read.").arg(QFileInfo(file).fileName())
                             : problem;
  // The pages are linked from this reading: the program keeps the file read.
  LinkImportResult pages;
  const bool done = base::RunBlockingWork(
      [&](base::WorkControl& control) {
        pages = ImportLinkPages(file, 0, 0, kMediaBoxCode, kFileImportRemark, &control);
      },
      QStringLiteral("Reading the pages of ") + QFileInfo(file).fileName() + QStringLiteral(".."));
  if (!done || pages.cancelled) return QString();
  if (pages.failed || pages.rows.isEmpty())
    return pages.problem.isEmpty()
               ? QStringLiteral("The PDF file \"%1\" cannot be read.").arg(QFileInfo(file).fileName())
               : pages.problem;
  // The book is made of pages that will not print whole all the same, and
  // the user is told once, with the repair: the links window that takes the
  // pages next does not tell it again.
  if (!pages.contentNote.isEmpty()) note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + pages.contentNote;
  return std::nullopt;
}

}  // namespace

void NewJob(bool manual, bool fromPDF) {
  try {
    base::JobState& state = base::JobState::current();
    settings::Store& store = settings::Store::current();
    base::MainWindowHooks& window = base::JobWindows::MainWindow();
    base::WizardHooks& wizard = base::JobWindows::AutoPageinationWindow();

    // The book is laid out by the pagination window; without one the new job
    // could only be made and dropped again, after the open job was closed.
    if (!base::JobWindows::installed().wizard) {
      base::ShowMessageWithExplanation(QStringLiteral("A new book cannot be created here."),
                                       QStringLiteral("The book layout window that sets up a new book is missing."));
      return;
    }
    // The PDF is chosen and read whole before the open job is touched: a
    // file no book can be made from is said so, and the job stays open as
    // it was, as a file that is no job does when it is opened.
    QString pdf;
    std::optional<QSizeF> size;
    QString note;
    if (fromPDF) {
      const std::optional<QString> chosen =
          SelectPDFDocument(QStringLiteral("Select the PDF file You want to Make the Book"), QString(),
                            QStringLiteral("SelectPDFAutoMode"));
      if (!chosen) return;
      const std::optional<QString> problem = bookPdfProblem(*chosen, size, note);
      if (problem) {
        if (!problem->isEmpty())
          base::ShowMessageWithExplanation(QStringLiteral("No book can be made from this PDF file"), *problem);
        return;
      }
      pdf = *chosen;
    }

    // A new job must not silently drop unsaved work.
    if (state.JobOpen && state.IsJobModified() && window.ClosingDocument()) return;
    CloseJob();
    state.WizardLinksDone = false;
    state.WizardSignatureDone = false;
    state.NewDocumentCreated = false;

    base::SetProgressMessage(QStringLiteral("Please Wait......."));
    base::SetProgressMaximum(0);
    base::UpdateProgress(0);
    base::ShowProgress(0);
    if (!JobStoreOps::current().CreateNewJobFile() || store.databases.JobFile.isEmpty()) {
      base::CloseProgress();
      base::ShowMessage(QStringLiteral("The new job could not be created."));
      CloseJob();
      return;
    }
    state.CurrentJobName = base::UntitledJobName();
    state.UntitledJob = true;
    MarkWorkCopyOpen(store.databases.JobFile, QString());
    WorkCopyUpkeep::current().start();
    base::CloseProgress();

    // What was said about the chosen file that the book's end must not
    // contradict.
    bool fileNoted = false;
    if (fromPDF) {
      if (!note.isEmpty()) {
        base::ShowMessageWithExplanation(QStringLiteral("Please check the pages of the new book"), note);
        fileNoted = true;
      }
      store.SignatureSettings->set(QStringLiteral("TrimOutputPDFCheck"), settings::Value(true));
      wizard.OpenWindow(true, true);
      wizard.Hide();
      wizard.SetPageSizes(size->width(), size->height());
      wizard.OKPressed();
    } else {
      wizard.OpenWindow(true, false);
      wizard.ShowModal();
    }

    if (!state.NewDocumentCreated) {
      base::CloseProgress();
      CloseJob();
      return;
    }

    state.UntitledJob = true;
    state.JobOpen = true;
    ++state.JobSerial;
    window.closeTemplateWindow();
    base::CloseProgress();
    store.GlobalPreferences->set(QStringLiteral("ShowGuideCheck"), settings::Value(true));
    store.GlobalPreferences->set(QStringLiteral("ShowGuideToggleCheck"), settings::Value(true));
    window.SetGuides(true);
    if (manual) {
      base::CloseProgress();
      return;
    }
    if (fromPDF) {
      base::LinkWindowHooks& links = base::JobWindows::LinkWindow();
      if (!store.databases.JobFile.isEmpty()) {
        links.AutoImport(pdf);
        state.WizardLinksDone = links.OKPressed() && CheckSavedLinks();
        if (!window.SettingControlBehaviours()) window.SetControlBehaviours();
      }
      if (state.WizardLinksDone) {
        links.close();
        // Ready is said only of a book nothing was found wrong with: after
        // the sheet was said to be larger than its paper, or links to be
        // missing, or the file to be repaired, it would take that back.
        if (!fileNoted && !CheckforLayoutErrors(false, false).found &&
            settings::GetLocalSetting(QStringLiteral("NooftimesNewDocWizard")).toInt() < 5)
          base::ShowMessageWithExplanation(QStringLiteral("Your Book may be Ready for Printing!"),
                                           QStringLiteral("Click 'Make Print PDF..' to create the Output PDF file"));
      } else {
        links.show();
      }
      window.DisplayJob(true);
    } else {
      window.DisplayJob(true);
      if (!settings::GetLocalSetting(QStringLiteral("DoNotShowWizardInfoWindowCheckBox")).toBool())
        wizard.ShowWizardInfoWindow();
    }
    base::CloseProgress();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-011"));
    base::CloseProgress();
  }
}

}  // namespace services
