/*
 * Stamps log entries with the time and sends them to stderr and, if a path is set, to a file. The
 * settings and the last entry belong to the application context and share one mutex.
 */
#include "base/Log.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

#include "base/AppContext.h"

namespace base {

namespace {
struct LogState : ContextPart {
  QMutex mutex;
  QString path;
  QString last;
  bool echo = true;
};
LogState& state() { return AppContext::current().part<LogState>(); }
}  // namespace

void Log::setLogFile(const QString& path) {
  QMutexLocker lock(&state().mutex);
  state().path = path;
}

QString Log::logFile() {
  QMutexLocker lock(&state().mutex);
  return state().path;
}

void Log::setEchoToStderr(bool echo) {
  QMutexLocker lock(&state().mutex);
  state().echo = echo;
}

QString Log::lastEntry() {
  QMutexLocker lock(&state().mutex);
  return state().last;
}

void Log::write(const QString& entry) {
  const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" ") + entry;
  const QByteArray bytes = line.toUtf8() + '\n';
  auto echo = [&bytes] {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
  };
  // Outside every context (before main builds one, or after it ends) the
  // entry still reaches stderr.
  AppContext* context = AppContext::currentOrNull();
  if (!context) {
    echo();
    return;
  }
  LogState& s = context->part<LogState>();
  // Held through both outputs, so lines from different threads do not mix.
  QMutexLocker lock(&s.mutex);
  // Kept without the time stamp, so tests can compare the exact text.
  s.last = entry;
  if (s.echo) echo();
  if (!s.path.isEmpty()) {
    QFile file(s.path);
    // The file is opened anew for each entry; if that fails, the entry is missing from the file
    // but no error is raised.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(bytes);
  }
}

}  // namespace base
