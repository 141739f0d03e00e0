#pragma once

#include <QImage>
#include <QString>
#include <atomic>

#include "controls/containers/PageRenderer.h"

namespace controls {

// The page picker's navigation: the range, the page shown, what the arrows
// and the field say, and the loading of a page through the renderer. Loading
// may run on a worker thread; its result is handed to the widget, which
// shows it on its own thread.
class PagePickerCore {
 public:
  explicit PagePickerCore(PageRenderer& renderer) : renderer_(renderer) {}

  QString PDFFile;
  int MinimumPage = 1;
  int MaximumPage = 1;
  int CurrentPage() const { return current_.load(); }

  struct Loaded {
    bool shown = false;  // false: outside the range or no file; only blank
    QImage picture;      // null when rendering failed
    int page = 0;
  };
  // A page outside the range, or a file that is gone, changes nothing but
  // the preview. A page that fails to render still becomes the current one.
  Loaded LoadImages(int page, QSize target);

  struct Behaviours {
    bool left = false, right = false;
    QString text;
  };
  Behaviours SetControlBehaviours() const;
  // No file: nothing to show and nowhere to go.
  void clear() {
    PDFFile.clear();
    MinimumPage = 1;
    MaximumPage = 1;
    current_.store(1);
  }

  // The page an arrow press goes to, or 0 for none.
  int rightTarget() const { return CurrentPage() < MaximumPage ? CurrentPage() + 1 : 0; }
  int leftTarget() const { return MinimumPage < CurrentPage() ? CurrentPage() - 1 : 0; }
  // The page a typed text asks for: its leading number when above 0
  // (truncated), else page 1.
  static int typedTarget(const QString& text);

 private:
  PageRenderer& renderer_;
  std::atomic<int> current_{1};
};

}  // namespace controls
