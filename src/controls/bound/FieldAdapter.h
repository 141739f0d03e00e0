#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace controls {

// The text of a single-line field, a text area or a label, read and set the
// same way, with its change and focus notifications. Select-all on focus is
// deferred past the click that gave the focus, which would otherwise place
// the caret and undo the selection at once.
class FieldAdapter : public QObject {
 public:
  FieldAdapter(QWidget* field, QObject* owner);

  QString text() const;
  void setText(const QString& text);
  void selectAllLater();

  std::function<void()> onTextChanged;
  std::function<void()> onFocusIn;
  std::function<void()> onFocusOut;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* field_;
};

}  // namespace controls
