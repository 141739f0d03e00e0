#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "base/windows/LinkStatusHooks.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/lists/QuolmListBox.h"
#include "services/LinkStatusCheck.h"

namespace ui {

// "Link Status": the job's linked page slots with the status the link check
// gave each, the stored thumbnail and path of the selected one, the way to
// the page links window and the refresh of modified links.
class LinkStatusWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LinkStatusWindow(QWidget* parent = nullptr);

  controls::QuolmListBoxOSX* LinkListbox() const { return list_; }
  QGroupBox* GroupBox1() const { return legend_; }
  controls::ImageDisplayCanvasClass* PreviewImfoCanvas() const { return preview_; }
  QLabel* PathLabel() const { return pathLabel_; }
  controls::CanvasButtonClass* LinkButton() const { return linkButton_; }
  QPushButton* PushButton1() const { return closeButton_; }
  controls::CanvasButtonClass* LinkUpdateButton() const { return updateButton_; }
  bool updateEnabled() const { return updateEnabled_; }

  // After the job was opened with bad links a double-click leads to the
  // page links window.
  bool OpenedWhileOpen = false;
  // An update was made: closing redisplays the job.
  bool UpdatePreviewOnClose = false;

  // Shows the rows of a check; a report that is not loaded leaves the list empty.
  void showReport(const services::LinkStatusReport& report);
  const services::LinkStatusReport& report() const { return report_; }

  void LinkUpdateButtonAction();
  void LinkListboxDoubleClick();
  void OpenSelectedStoredFile();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void selectionChanged();
  void closeWindow();
  void openPdf(const QString& file);
  const services::LinkStatusRow* selectedRow() const;

  services::LinkStatusReport report_;
  bool updateEnabled_ = false;
  controls::QuolmListBoxOSX* list_;
  QGroupBox* legend_;
  controls::ImageDisplayCanvasClass* preview_;
  QLabel* pathLabel_;
  controls::CanvasButtonClass* linkButton_;
  QPushButton* closeButton_;
  controls::CanvasButtonClass* updateButton_;
};

// The registry's link status window: made on first use, dropped on close.
class QtLinkStatusHooks : public base::LinkStatusHooks {
 public:
  QtLinkStatusHooks();
  ~QtLinkStatusHooks() override;
  LinkStatusWindow& window();
  void setVisible(bool visible) override;
  void setOpenedWhileOpen(bool value) override;
  void showModal(const services::LinkStatusReport& report) override;
  void close() override;

 private:
  LinkStatusWindow* window_ = nullptr;
  base::LinkStatusHooks* previous_ = nullptr;
};

}  // namespace ui
