#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace services {
class InstanceServer;
}

namespace ui {

// The application object's part of the running program: the handlers of
// the Help items it owns, the files the desktop hands over, the new-book
// prompt of the start, and the quit that follows the closing of the layout
// window.
class App : public QObject {
  Q_OBJECT
 public:
  explicit App(QObject* parent = nullptr);
  ~App() override;

  // Binds the application's own menu items of the window's bar (the user
  // guide, the settings reset and the version check) and watches the window: once it has
  // closed, the program quits.
  void attachMainWindow(QMainWindow* window);

  // The desktop asks to open a job document (named at launch or opened from
  // the file manager). While it opens, the start window stays away.
  static bool OpenFile(const QString& file);
  // The job files among the program's arguments, in their order: every
  // argument after "--", and before it each one that does not begin with
  // "-" or that names a file that is there (a relative job name may begin
  // with "-").
  static QStringList LaunchDocuments(const QStringList& arguments);
  // The program's name and its options: the arguments before "--" that
  // LaunchDocuments does not take for files.
  static QStringList LaunchOptions(const QStringList& arguments);

  // From now on, the files a second start hands to `server` open here: the
  // layout window comes forward and each file opens as File > Open would
  // (after the open job's save question), once no dialog is up. What was
  // handed over while the program was starting opens now.
  void watchHandover(services::InstanceServer* server);

  // At the end of the start, when the preferences ask for it and no job
  // came with the launch: offers to make a book from a PDF.
  static void NewBookPrompt();

  void HelpUserGuideAction();
  void HelpResetQuirebindAction();
  void HelpCheckforUpdateAction();

  // The layout window has closed (its save question answered): closes every
  // other window and ends the event loop. A window that refuses to close (a
  // utility still at work) keeps the program running until it closes.
  void quitAfterMainWindow();
  // Ends the event loop; tests replace it.
  std::function<void()> quitApplication;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openHandedOver();
  void raiseWindows();

  QPointer<services::InstanceServer> handover_;
  // An opening of handed-over files is under way (its save question may be
  // up): files that arrive meanwhile join it.
  bool openingHandedOver_ = false;
  bool handoverRetryDue_ = false;
  QPointer<QMainWindow> mainWindow_;
  // The same window for comparing only: the filter also sees the events of
  // a window being destroyed, which a guarded pointer must not cast.
  const QObject* watched_ = nullptr;
};

}  // namespace ui
