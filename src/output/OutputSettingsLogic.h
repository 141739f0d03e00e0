#pragma once

#include <QString>
#include <QStringList>

namespace output {

class OutputState;

// The output settings window's controls as plain values: the window fills
// them from its widgets, the logic reads and sets them, and the window shows
// the result. Names are the controls' names.
struct OutputSettingsForm {
  QStringList FromItems;
  QStringList ToItems;
  QString FromComboBox;  // the combo boxes' texts
  QString ToComboBox;
  bool CombineCheck = false;
  bool ShowOutputFileCheck = false;
  QString SectionField;
  bool SectionFieldEnabled = true;
  int TabPanel1 = 0;  // 0 "PDF Output", 1 "Batch PDF Output", 2 "Options"
  int BatchPopupMenu = 0;
  int OutputNamingSchemePopupMenu = 0;
  QString JobSluglineField;
  bool CreatePDFinMemoryCheck = false;
  QString OutputStaticText = QStringLiteral("<No folder Selected>");
  QString BatchfolderOutputStaticText = QStringLiteral("<No folder Selected>");
  bool BatchfolderOutputStaticTextEnabled = false;
  bool InputSourceButtonEnabled = false;
  bool Label5Visible = false;
  bool OutputControlsVisible = true;  // OutputButton, OutputStaticText, StaticText11
  bool OKCancelEnabled = true;
  QString OKCaption = QStringLiteral("OK");
  QString CancelCaption = QStringLiteral("Cancel");
  // The control that was given the focus last; empty for none.
  QString Focus;
};

// The window's methods below its widgets. One instance per opening of the
// window.
class OutputSettingsLogic {
 public:
  explicit OutputSettingsLogic(OutputState& state);

  OutputSettingsForm form;
  bool BatchOutputCheck = false;
  bool Tab1_Enabled = false;
  bool Tab2_Enabled = false;
  qint32 LinkedPageCount = -1;

  // Loads the bound controls' stored values, then the opening sequence:
  // captions, range lists, folder texts and the control states. Writes no
  // setting and creates no folder.
  void open();

  void LoadComboBoxes();
  bool CheckSignatureNumbers();
  void SetControlBehaviour();
  qint32 GetLinkedCount();
  QString GetOutputFolderName() const;
  QString GetBatchFolderName() const;
  void SelectOutputFolder();
  void SelectBatchFolder();
  // The check and store of the user's choices; False leaves the window open.
  bool OKPressed();

  // The OK button: writes the slug line and naming scheme, OKPressed, saves
  // the preferences. True when the window closes.
  bool okAction();
  // The Cancel button: the range becomes 0 to 0 and the run is cancelled.
  // Nothing is written: the hidden controls keep their stored values.
  void cancelAction();

  // The check box "Combine Output PDF files", stored as the user's choice.
  void setCombine(bool checked);
  void setShowOutputFiles(bool checked);

 private:
  // The question before opening many output files; Cancel unticks "Open
  // Output PDF Files". True to go on.
  bool askOpenFiles(int count);
  OutputState& state_;
  qint32 openedCount_ = 1;
};

}  // namespace output
