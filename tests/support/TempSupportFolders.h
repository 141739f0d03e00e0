#pragma once

#include <QTemporaryDir>

#include "base/Log.h"
#include "base/MessageService.h"
#include "settings/Store.h"

namespace testsupport {

// A fresh settings store whose support-folder tree lies in a temporary
// folder, with every user message recorded. The log goes back to stderr only
// when the fixture ends, since the walk points it into the tree.
class TempSupportFolders {
 public:
  explicit TempSupportFolders(bool walk = true) {
    store->folders.dataRoot = root.path();
    if (walk) walked = settings::SetUpSupportFolders();
  }
  ~TempSupportFolders() { base::Log::setLogFile(QString()); }

  settings::Store& s() { return store.store(); }
  settings::SupportFolders& folders() { return store->folders; }
  settings::DatabaseState& databases() { return store->databases; }

  QTemporaryDir root;
  settings::ScopedStore store;
  base::FakeMessageService messages;
  bool walked = false;
};

}  // namespace testsupport
