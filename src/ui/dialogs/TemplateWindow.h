#pragma once

#include <QPushButton>
#include <QWidget>

namespace ui {

// The start window: a small window beside the empty layout window with the
// ways to the next job (create, create from a PDF, open, the example). Each
// button runs the main window's menu command of the same meaning, so the
// window holds nothing of its own. It is shown again when a job closes,
// hidden while a utility window is open, and closed when a job opens.
class TemplateWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TemplateWindow(QWidget* parent = nullptr);
  ~TemplateWindow() override;

  // The open start window, or a new one, created on first use; it deletes
  // itself when it closes.
  static TemplateWindow& instance();
  // The start window if one exists, else null; never makes one.
  static TemplateWindow* existing();

  // Shows the window with the focus in it: without a job it is where the
  // printer goes on. Shown alone, it stood in front while the keys still
  // went to the window that had them.
  void showWithFocus();

  // The utility windows' part: hides the first open start window and says
  // whether there was one to hide; shows the first one again, with the focus.
  static bool hideFirstOpen();
  static void showFirstOpen();
  // Closes the start window, if any (a job opened).
  static void closeOpen();

  QPushButton* CreateButton() const { return create_; }
  QPushButton* FromPDFButton() const { return fromPDF_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* ExampleButton() const { return example_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* addCommand(const QString& caption, const QString& menuItem);

  QPushButton* create_;
  QPushButton* fromPDF_;
  QPushButton* open_;
  QPushButton* example_;
  bool placed_ = false;
};

}  // namespace ui
