#pragma once

#include <QImage>
#include <QString>

// The link status service's result, which the status window shows.
namespace services {
struct LinkStatusReport;
}

namespace base {

// What the job life cycle needs of the windows around it. The windows
// implement these when they exist; until then, and in tests, the defaults
// below stand in (they do nothing and decline every question), or a test
// installs its own fakes.

// The main window.
class MainWindowHooks {
 public:
  virtual ~MainWindowHooks() = default;
  // Asks whether to save a modified job (saving on "Save"); True when the
  // user cancelled and the job stays open.
  virtual bool ClosingDocument() { return false; }
  // The close-document step: closes the job with CloseJob and shows the
  // no-job state.
  virtual void CloseDocument() {}
  virtual void OpenNotes() {}
  virtual void DisplayJob(bool impose) { (void)impose; }
  virtual void DoZoomPreview(double factor) { (void)factor; }
  virtual void SetGuides(bool show) { (void)show; }
  // Whether the preview outlines the selected page cell.
  virtual void SetDoPagePreviewBoarder(bool on) { (void)on; }
  virtual void SetControlBehaviours() {}
  virtual bool SettingControlBehaviours() const { return false; }
  virtual void setTitle(const QString& title) { (void)title; }
  // Empties the signature list and blanks the preview (outline off).
  virtual void clearJobDisplay() {}
  // The current preview picture, source of the document and recent-file
  // thumbnails; null when there is none.
  virtual QImage DocumentPreviewPicture() const { return QImage(); }
  // The title bar's document icon.
  virtual void setDocumentIcon(const QString& file) { (void)file; }
  // Redraws the preview from the new sheet preview after a preview run.
  virtual void refreshPreview() {}
  // The template window: closed when a job opens.
  virtual void closeTemplateWindow() {}

  // The layout problems found by the last layout check; empty for none.
  virtual QString LayoutErrorText() const { return QString(); }
};

// The link status window (created on first use, unseen unless shown). The
// check itself is the link status service's: the window shows its rows.
class LinkStatusHooks {
 public:
  virtual ~LinkStatusHooks() = default;
  virtual void setVisible(bool visible) { (void)visible; }
  virtual void setOpenedWhileOpen(bool value) { (void)value; }
  // Shows the rows of the report modally; a report that is not Loaded shows
  // the window without rows.
  virtual void showModal(const services::LinkStatusReport& report) { (void)report; }
  virtual void close() {}
};

// The page-link window.
class LinkWindowHooks {
 public:
  virtual ~LinkWindowHooks() = default;
  virtual void AutoImport(const QString& pdf) { (void)pdf; }
  // Checks that the links fill whole print forms and saves them; True when
  // they were accepted and saved. The caller then checks the saved links
  // (CheckSavedLinks).
  virtual bool OKPressed() { return false; }
  virtual void show() {}
  virtual void close() {}
};

// The automatic pagination window and the wizard's next-steps window.
class WizardHooks {
 public:
  virtual ~WizardHooks() = default;
  virtual void OpenWindow(bool forNew, bool hidden) {
    (void)forNew;
    (void)hidden;
  }
  virtual void Hide() {}
  virtual void SetPageSizes(double width, double height) {
    (void)width;
    (void)height;
  }
  // Applies the layout; for a new book this creates the job's document.
  virtual void OKPressed() {}
  virtual void ShowModal() {}
  virtual void ShowWizardInfoWindow() {}
};

// The installed windows; each falls back to its default when none is set.
struct JobWindows {
  MainWindowHooks* mainWindow = nullptr;
  LinkStatusHooks* linkStatus = nullptr;
  LinkWindowHooks* linkWindow = nullptr;
  WizardHooks* wizard = nullptr;

  static JobWindows& installed();
  static MainWindowHooks& MainWindow();
  static LinkStatusHooks& LinkStatusWindow();
  static LinkWindowHooks& LinkWindow();
  static WizardHooks& AutoPageinationWindow();
};

// Installs windows for its lifetime, for tests.
class ScopedJobWindows {
 public:
  explicit ScopedJobWindows(const JobWindows& windows);
  ~ScopedJobWindows();

 private:
  JobWindows previous_;
};

}  // namespace base
