#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <utility>

#include "settings/ResourceInstallation.h"
#include "support/FirstStartStores.h"
#include "support/TempSupportFolders.h"

namespace testsupport {

// The stores as the first start leaves them and the example job as the
// program ships it, unpacked from its archives where start-up puts them.
// Call under ASSERT_NO_FATAL_FAILURE.
inline void InstallShippedExample(TempSupportFolders& support) {
  ASSERT_TRUE(support.walked);
  ASSERT_TRUE(WriteFirstStartStores());
  // Unpacking removes the archive: each is unpacked from a copy.
  const QDir bundle(qEnvironmentVariable("QB_RESOURCE_DIR"));
  settings::ResourceInstaller installer(settings::ResourceFolders{}, [](const QString&) { return QByteArray(); });
  for (const auto& [archive, folder] : {std::pair{"BookExample.zip", support.folders().ExampleTemplatesFolder},
                                        std::pair{"BookExampleSource.zip", support.folders().ExampleResourcesFolder}}) {
    const QString copy = support.root.filePath(QString::fromLatin1(archive));
    ASSERT_TRUE(QFile::copy(bundle.filePath(QString::fromLatin1(archive)), copy)) << archive;
    ASSERT_TRUE(installer.UnzipArchive(copy, folder)) << archive;
  }
}

// The example job once installed.
inline QString ShippedExampleJob(TempSupportFolders& support) {
  return QDir(support.folders().ExampleTemplatesFolder).filePath(QStringLiteral("Book Example.tfdd"));
}

}  // namespace testsupport
