#include "ui/ScriptedCombine.h"

#include <QAction>
#include <QTimer>
#include <cstdio>

#include "base/UnattendedMessageService.h"
#include "ui/dialogs/CombinePDFWindow.h"

namespace ui {

namespace {

// The equals sign belongs to the prefix, so "--test-combine-into=out.pdf" is not taken for a
// "--test-combine" value; "--test-combine=a.pdf" gives "a.pdf".
QStringList argumentValues(const QStringList& arguments, const QString& name) {
  const QString prefix = name + QLatin1Char('=');
  QStringList values;
  for (const QString& a : arguments)
    if (a.startsWith(prefix)) values << a.mid(prefix.size());
  return values;
}

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

// Every message and question goes to standard error, where the exit checks
// read it.
class ScriptedCombine::Messages : public base::UnattendedMessageService {
 public:
  // The service in use is noted before this one replaces it, so that the destructor can put it
  // back.
  Messages() : previous_(&base::MessageService::current()) { install(this); }
  ~Messages() override {
    if (&base::MessageService::current() == this) install(previous_);
  }
  void showMessage(const QString& message, const QString& explanation) override {
    say(QStringLiteral("Message: ") + message + (explanation.isEmpty() ? QString() : QStringLiteral(" / ") + explanation));
  }

 private:
  base::MessageService* previous_;
};

ScriptedCombine::ScriptedCombine(const QStringList& arguments, QMainWindow& mainWindow)
    : mainWindow_(mainWindow),
      sources_(argumentValues(arguments, QStringLiteral("--test-combine"))),
      destination_(argumentValues(arguments, QStringLiteral("--test-combine-into")).value(0)) {
  if (sources_.isEmpty() || destination_.isEmpty()) return;
  messages_ = std::make_unique<Messages>();
  dialogs_ = std::make_unique<base::FakeFileDialogs>();
  launches_ = std::make_unique<output::ScopedLaunchRecorder>();
  QTimer::singleShot(0, this, [this] { combine(); });
}

// Defined here, where Messages is a complete type, as its unique_ptr needs to delete it.
ScriptedCombine::~ScriptedCombine() = default;

void ScriptedCombine::combine() {
  if (QAction* item = mainWindow_.findChild<QAction*>(QStringLiteral("UtilitiesCombinePDFFiles"))) item->trigger();
  CombinePDFWindow& window = CombinePDFWindow::instance();
  for (const QString& source : sources_) {
    dialogs_->answer(source);
    window.SelectPDFLinkButton_Action();
  }
  dialogs_->answer(destination_);
  window.PushButton1()->click();
  // A refused start would never signal finished, and the program would wait for ever, so it closes
  // now.
  if (!window.worker() || !window.running()) {
    say(QStringLiteral("The combine did not start"));
    mainWindow_.close();
    return;
  }
  // After the window's own handler, which takes the run's end.
  connect(window.worker(), &utilities::UtilityWorker::finished, this, [this](const utilities::RunResult& result) {
    say(QStringLiteral("Combine %1: %2")
            .arg(result.done() ? QStringLiteral("done") : QStringLiteral("not done"), result.outputFiles.join(' ')));
    mainWindow_.close();
  });
}

}  // namespace ui
