#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include "settings/SettingsDictionary.h"

namespace ui {

// A list of a settings dictionary's keys and values, each text in the colour
// of its value's type; three hidden columns keep the type codes and the
// row's tag.
class DictionaryViewer : public QTreeWidget {
  Q_OBJECT
 public:
  explicit DictionaryViewer(QWidget* parent = nullptr);
  // Lists the dictionary afresh; nothing for no dictionary.
  void Populate(const settings::DictionaryRef& dictionary);
};

// The viewer of the settings dictionaries, one button each. Nothing in the
// program opens it, and it closes itself as soon as it is shown.
class DictioneryViewerWin : public QDialog {
  Q_OBJECT
 public:
  explicit DictioneryViewerWin(QWidget* parent = nullptr);

  DictionaryViewer* ListBox1() const { return list_; }
  QPushButton* PushButton19() const { return preferences_; }
  QPushButton* PushButton8() const { return local_; }
  QPushButton* PushButton9() const { return admin_; }
  QPushButton* PushButton10() const { return masterItem_; }
  QPushButton* PushButton11() const { return signature_; }
  QPushButton* PushButton12() const { return debug_; }
  QPushButton* BevelButton1() const { return resetDebug_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  DictionaryViewer* list_;
  QPushButton* preferences_;
  QPushButton* local_;
  QPushButton* admin_;
  QPushButton* masterItem_;
  QPushButton* signature_;
  QPushButton* debug_;
  QPushButton* resetDebug_;
};

}  // namespace ui
