#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// The program as built, beside the resources it installs from.
inline QString ProgramPath() {
  return QDir(qEnvironmentVariable("QB_RESOURCE_DIR")).absoluteFilePath(QStringLiteral("../../bin/quirebind"));
}

// Points a process at `home` for its home, data, config and runtime folders,
// offscreen, with its output and errors merged.
inline void PrepareProgram(QProcess& process, const QString& home) {
  const QDir dir(home);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
  QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
}

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;  // -1 also when it crashed or did not end in time
  QString output;
};

// Runs the program on `home` to its end, killing it after `timeoutMs`.
inline ProgramRun RunProgram(const QString& home, const QStringList& arguments, int timeoutMs) {
  QProcess process;
  PrepareProgram(process, home);
  process.start(ProgramPath(), arguments);
  ProgramRun run;
  run.finished = process.waitForFinished(timeoutMs);
  if (!run.finished) {
    process.kill();
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::NormalExit) {
    run.exitCode = process.exitCode();
  }
  run.output = QString::fromLocal8Bit(process.readAll());
  return run;
}

}  // namespace testsupport
