/*
 * In-memory views for a check box, a text field and a pop-up, so that binding code can run without
 * widgets. State sits in plain fields which a test may read or set directly; only the view methods
 * call onChange. They store the new state first, so a handler reads the new value, and an empty
 * onChange is allowed.
 */
#pragma once

#include <QStringList>
#include <QVector>

#include "controls/bound/CheckBindingCore.h"
#include "controls/bound/PopupBindingCore.h"
#include "controls/bound/TextView.h"

namespace controls::testing {

inline QString eventName(ControlEvent e) {
  switch (e) {
    case ControlEvent::Change:
      return QStringLiteral("Change");
    case ControlEvent::Action:
      return QStringLiteral("Action");
    case ControlEvent::Open:
      return QStringLiteral("Open");
    case ControlEvent::LoadMenus:
      return QStringLiteral("LoadMenus");
    case ControlEvent::LoadItems:
      return QStringLiteral("LoadItems");
    case ControlEvent::GotFocus:
      return QStringLiteral("GotFocus");
    case ControlEvent::LostFocus:
      return QStringLiteral("LostFocus");
    case ControlEvent::TextChange:
      return QStringLiteral("TextChange");
  }
  // Reached only by a value without a case; with no default label, compilers can warn about a new
  // enumerator.
  return QString();
}

// Behaves as a Qt control does: an assignment of a different value reports a
// change through onChange, an equal one reports nothing.
struct FakeCheck : CheckView {
  bool v = false;
  std::function<void()> onChange;
  bool value() const override { return v; }
  void setValue(bool value, bool notify) override {
    const bool changed = value != v;
    v = value;
    if (changed && notify && onChange) onChange();
  }
};

struct FakeText : TextView {
  QString t;
  std::function<void()> onChange;
  QString text() const override { return t; }
  // Unlike the check box there is no notify argument, so code cannot assign a different text
  // silently.
  void setText(const QString& text) override {
    const bool changed = text != t;
    t = text;
    if (changed && onChange) onChange();
  }
};

struct FakePopup : PopupView {
  struct Row {
    QString text;
    settings::Value tag;
    bool separator = false;
  };
  QVector<Row> rows;
  int current = -1;
  bool editable = false;
  QString editText;
  std::function<void()> onChange;

  int count() const override { return rows.size(); }
  // An editable pop-up is looked up by its text, not by current: with rows A and B, "B" gives 1
  // and "C" gives -1. Of equal texts the first wins.
  int index() const override {
    if (!editable) return current;
    for (int i = 0; i < rows.size(); ++i)
      if (rows[i].text == editText) return i;
    return -1;
  }
  void select(int index, bool notify) override {
    if (index >= rows.size()) index = -1;
    const bool changed = index != current;
    current = index;
    if (editable && index >= 0) editText = rows[index].text;
    if (changed && notify && onChange) onChange();
  }
  // QVector::value returns a default Row when out of range, so row -1 reads as empty text.
  QString rowText(int row) const override { return rows.value(row).text; }
  settings::Value rowTag(int row) const override { return rows.value(row).tag; }
  bool isSeparator(int row) const override { return rows.value(row).separator; }
  QString text() const override { return editable ? editText : rowText(current); }
  // Rows go first, so a handler told of the lost selection finds an empty list. Any edited text
  // stays.
  void clear() override {
    rows.clear();
    select(-1, true);
  }
  void addRow(const QString& text, const settings::Value& tag) override {
    rows.push_back({text, tag, false});
    if (current < 0) select(0, true);
  }
  void addSeparator(const settings::Value& tag) override { rows.push_back({QString(), tag, true}); }
  // Leaves the selection and edited text alone and reports nothing. A "-" becomes a separator that
  // keeps its text, whereas addSeparator stores an empty one.
  void setRows(const QStringList& texts) {
    rows.clear();
    for (const QString& t : texts) rows.push_back({t, settings::Value(), t == QLatin1String("-")});
  }
};

}  // namespace controls::testing
