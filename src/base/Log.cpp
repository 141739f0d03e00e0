#include "base/Log.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace base {

namespace {
struct LogState {
  QMutex mutex;
  QString path;
  QString last;
  bool echo = true;
};
LogState& state() {
  static LogState s;
  return s;
}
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
  QMutexLocker lock(&state().mutex);
  state().last = entry;
  const QByteArray bytes = line.toUtf8() + '\n';
  if (state().echo) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
  }
  if (!state().path.isEmpty()) {
    QFile file(state().path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(bytes);
  }
}

}  // namespace base
