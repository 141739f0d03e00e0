/*
 * The fakes stand in for the main window, the link windows, the wizard and the notes window by
 * implementing the hook interfaces from `base`, so code that drives those windows can run without
 * any widget. Those fakes also inherit `CallLog`, so a test sets the public answer fields first,
 * runs the code, then reads the log from the same object. Each object has its own log, so the
 * order of calls between two different fakes can't be read from them. `FakeSideOnShow` keeps no
 * log and instead installs itself while it lives. Just one fake reaches beyond its own fields: the
 * notes window writes to the current settings store when it closes.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/JobWindows.h"
#include "base/SideOnShow.h"
#include "services/LinkStatusCheck.h"
#include "settings/Store.h"

namespace testsupport {

// The windows the layers below the widget line call, as tests see them: each
// records the calls it receives, in order, as "Name(arguments)" (queries are
// answered, not recorded), and answers from what the test sets.
struct CallLog {
  QStringList calls;
  // The calls of one hook only, in order.
  QStringList callsTo(const QString& hook) const {
    // The opening bracket is part of the prefix, so asking for "Close" finds "Close()" but not
    // "CloseDocument()". The entries come back whole, with their arguments.
    QStringList found;
    for (const QString& call : calls)
      if (call.startsWith(hook + QLatin1Char('('))) found << call;
    return found;
  }
  // Matches a whole entry, not a hook's name: "DisplayJob(true)" can be found, "DisplayJob" can't,
  // and a hook without arguments needs its brackets, as in "OpenNotes()".
  bool called(const QString& call) const { return calls.contains(call); }
  void record(const QString& hook, const QString& arguments = QString()) {
    calls << hook + QLatin1Char('(') + arguments + QLatin1Char(')');
  }
  static QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

// The side on show, as the layers below the preview see it, for its
// lifetime.
class FakeSideOnShow : public base::SideOnShow {
 public:
  QImage picture;
  // `install` hands back what was on show before, and the destructor passes it on to `uninstall`.
  // Nested fakes should therefore go in the reverse order of their making, as locals of one scope
  // do.
  FakeSideOnShow() : previous_(install(this)) {}
  ~FakeSideOnShow() override { uninstall(this, previous_); }
  // A copy would never have been installed, yet its destructor would call `uninstall` with the
  // same previous side a second time.
  FakeSideOnShow(const FakeSideOnShow&) = delete;
  FakeSideOnShow& operator=(const FakeSideOnShow&) = delete;
  QImage documentPicture() const override { return picture; }

 private:
  base::SideOnShow* previous_;
};

class FakeMainWindow : public base::MainWindowHooks, public CallLog {
 public:
  // Answers.
  bool cancelClose = false;
  bool spreadsAvailable = false;
  bool keyTaken = false;
  // What it was told.
  int closingAsked = 0;
  // Holds just the latest title, since `setTitle` leaves no entry in the log.
  QString title;

  bool ClosingDocument() override {
    // Counted apart from the log, so the count stays when a test clears `calls`.
    ++closingAsked;
    record(QStringLiteral("ClosingDocument"));
    return cancelClose;
  }
  void CloseDocument() override { record(QStringLiteral("CloseDocument")); }
  void OpenNotes() override { record(QStringLiteral("OpenNotes")); }
  void DisplayJob(bool impose) override { record(QStringLiteral("DisplayJob"), flag(impose)); }
  // `QString::number` keeps six significant digits: 1.0 is logged as "DoZoomPreview(1)" and
  // 1.23456789 as "DoZoomPreview(1.23457)".
  void DoZoomPreview(double factor) override { record(QStringLiteral("DoZoomPreview"), QString::number(factor)); }
  void SetGuides(bool show) override { record(QStringLiteral("SetGuides"), flag(show)); }
  void SetDoPagePreviewBoarder(bool on) override { record(QStringLiteral("SetDoPagePreviewBoarder"), flag(on)); }
  void SetControlBehaviours() override { record(QStringLiteral("SetControlBehaviours")); }
  void setTitle(const QString& t) override { title = t; }
  void clearJobDisplay() override { record(QStringLiteral("clearJobDisplay")); }
  void setDocumentIcon(const QString& file) override { record(QStringLiteral("setDocumentIcon"), file); }
  void closeTemplateWindow() override { record(QStringLiteral("closeTemplateWindow")); }
  void DisplayBlank() override { record(QStringLiteral("DisplayBlank")); }
  void PopulateSignaturelist() override { record(QStringLiteral("PopulateSignaturelist")); }
  void OpenSignaturesettings() override { record(QStringLiteral("OpenSignaturesettings")); }
  void OpenPreferencesSettings() override { record(QStringLiteral("OpenPreferencesSettings")); }
  void EditMasterItemSettings() override { record(QStringLiteral("EditMasterItemSettings")); }
  void CopySettingsTo(int scope) override { record(QStringLiteral("CopySettingsTo"), QString::number(scope)); }
  bool CheckSpreadtoPageAvailable() override {
    // This question leaves an entry as well as getting an answer, so a test that compares the
    // whole of `calls` has to expect it.
    record(QStringLiteral("CheckSpreadtoPageAvailable"));
    return spreadsAvailable;
  }
  void ShowLinkStatus() override { record(QStringLiteral("ShowLinkStatus")); }
  bool KeyPressed(const QString& key) override {
    record(QStringLiteral("KeyPressed"), key);
    return keyTaken;
  }
};

class FakeLinkStatus : public base::LinkStatusHooks, public CallLog {
 public:
  // The report it was last shown.
  std::optional<services::LinkStatusReport> shown;
  void setVisible(bool visible) override { record(QStringLiteral("setVisible"), flag(visible)); }
  void setOpenedWhileOpen(bool value) override { record(QStringLiteral("setOpenedWhileOpen"), flag(value)); }
  void showModal(const services::LinkStatusReport& report) override {
    // The entry is a bare "showModal()"; the report's contents are found in `shown`. The call
    // returns at once, without waiting for a user.
    record(QStringLiteral("showModal"));
    shown = report;
  }
  void close() override { record(QStringLiteral("close")); }
};

class FakeLinkWindow : public base::LinkWindowHooks, public CallLog {
 public:
  // Returned by `OKPressed` as it stands, so a test sets it to false to play a refused import.
  bool accept = true;
  void AutoImport(const QString& pdf) override { record(QStringLiteral("AutoImport"), pdf); }
  bool OKPressed() override {
    record(QStringLiteral("OKPressed"));
    return accept;
  }
  void show() override { record(QStringLiteral("show")); }
  void close() override { record(QStringLiteral("close")); }
};

class FakeWizard : public base::WizardHooks, public CallLog {
 public:
  void OpenWindow(bool forNew, bool hidden) override {
    // Both flags go into one entry, parted by a comma and a space, as in "OpenWindow(true,
    // false)"; a test must match that spacing.
    record(QStringLiteral("OpenWindow"), flag(forNew) + QStringLiteral(", ") + flag(hidden));
  }
  void Hide() override { record(QStringLiteral("Hide")); }
  void SetPageSizes(double width, double height) override {
    record(QStringLiteral("SetPageSizes"), QString::number(width) + QStringLiteral(", ") + QString::number(height));
  }
  void OKPressed() override { record(QStringLiteral("OKPressed")); }
  void ShowModal() override { record(QStringLiteral("ShowModal")); }
  void ShowWizardInfoWindow() override { record(QStringLiteral("ShowWizardInfoWindow")); }
};

// Writes its note into the preferences as it closes, as the notes window does.
class FakeNoteWindow : public base::NoteWindowHooks, public CallLog {
 public:
  QString note;
  void Show() override { record(QStringLiteral("Show")); }
  void Close() override {
    record(QStringLiteral("Close"));
    settings::DictionaryRef& preferences = settings::Store::current().GlobalPreferences;
    // An empty note leaves any stored text as it was, and a null dictionary is skipped. The close
    // is in the log either way, so an entry doesn't prove that a note was written.
    if (preferences && !note.isEmpty()) preferences->set(QStringLiteral("StickynotesTexts"), settings::Value(note));
  }
};

}  // namespace testsupport
