#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace ui {

// The small floating window of an update download: a status line, the bar
// (a busy bar while the size is not known) and Cancel, its only way out.
class DownprogWindow : public QDialog {
  Q_OBJECT
 public:
  explicit DownprogWindow(QWidget* parent = nullptr);

  QProgressBar* ProgressBar1() const { return bar_; }
  QPushButton* PushButton1() const { return cancel_; }
  QLabel* Label1() const { return label_; }

  // percent -1 shows a busy bar.
  void setProgress(int percent, const QString& label);

 signals:
  void cancelRequested();

 public slots:
  // Escape is Cancel.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* bar_;
  QPushButton* cancel_;
  QLabel* label_;
  bool closing_ = false;
  friend class VersionUpdateWindow;
};

}  // namespace ui
