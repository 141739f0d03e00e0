#pragma once

#include <QString>

namespace base {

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
  // The title bar's document icon.
  virtual void setDocumentIcon(const QString& file) { (void)file; }
  // The template window: closed when a job opens.
  virtual void closeTemplateWindow() {}
  // Closes the windows that belong to the open job and stay open beside it
  // (the next steps of a new book): called as the job closes, while its state
  // is still there.
  virtual void closeJobWindows() {}

  // The window without a job: blank preview, no strips, no information rows.
  virtual void DisplayBlank() {}
  // Rebuilds the signature list from the job's side plan.
  virtual void PopulateSignaturelist() {}
  // The book settings window, modal. A cancel (SignatureSettingsCancelled)
  // puts back the book settings and the preferences it kept before;
  // otherwise the job is displayed again.
  virtual void OpenSignaturesettings() {}
  // The preferences window, modal.
  virtual void OpenPreferencesSettings() {}
  // The page-cell editor on the cell selected in the preview.
  virtual void EditMasterItemSettings() {}
  // Copies the selected page's number to the other pages of the signature
  // (scope 0), of its row (1) or of its column (2).
  virtual void CopySettingsTo(int scope) { (void)scope; }
  // Whether the open job's spreads can be turned into single pages; says
  // why not when it cannot.
  virtual bool CheckSpreadtoPageAvailable() { return false; }
  // The link status window on the job's links, modal.
  virtual void ShowLinkStatus() {}
  // A key pressed in the window or in the signature list with Control held:
  // nudges the selected page, or Return starts the output. True when the key
  // was taken (ignored while a side is being imposed).
  virtual bool KeyPressed(const QString& key) {
    (void)key;
    return false;
  }
};

}  // namespace base
