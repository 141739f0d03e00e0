/*
 * Checks the fixed application texts against the version macros, the per-context debug dictionary,
 * and the lock that admits one holder per folder. The lock test runs in stages over one temporary
 * folder: held, released, then left behind, with the path from the second stage reused in the
 * third.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "base/AppContext.h"
#include "services/SingleInstance.h"
#include "settings/AppGlobals.h"

TEST(AppGlobals, TextsAndVersion) {
  EXPECT_EQ(settings::CRText(), QString(QChar(13)));
  EXPECT_EQ(settings::CheckMarkText(), QString::fromUtf8(" \u2714"));
  EXPECT_EQ(settings::VersionText(),
            QStringLiteral("%1.%2.%3").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR).arg(QB_VERSION_PATCH));
  EXPECT_EQ(settings::SingleInstanceName(),
            QStringLiteral("Quirebind %1.%2").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR));
}

TEST(AppGlobals, TheDebugDictionaryBelongsToItsContext) {
  {
    base::ScopedContext context;
    EXPECT_EQ(settings::DebugDictionary(), nullptr);
    settings::DebugDictionary() = settings::makeDictionary();
    settings::DebugDictionary()->set("k", settings::Value(1));
  }
  // The dictionary went away with the context that held it; one kept in a plain static would still
  // be found here.
  base::ScopedContext fresh;
  EXPECT_EQ(settings::DebugDictionary(), nullptr);
}

TEST(SingleInstanceLock, OneHolderAtATimeAndADeadHoldersLockIsTakenOver) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("Morvanta");
  {
    services::SingleInstanceLock first(folder);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(QFileInfo(first.path()).fileName().startsWith(settings::SingleInstanceName()));
    services::SingleInstanceLock second(folder);
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.locked());
  }
  QString path;
  {
    services::SingleInstanceLock again(folder);
    EXPECT_TRUE(again.tryLock());
    path = again.path();
  }
  EXPECT_FALSE(QFile::exists(path));

  // A lock left behind by a program that is gone (no such process).
  QFile left(path);
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  // The host name is this machine's own, because whether a process still runs can only be judged
  // on the machine it ran on.
  left.write("2147483646\nquirebind\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  left.close();
  services::SingleInstanceLock after(folder);
  EXPECT_TRUE(after.tryLock());
}
