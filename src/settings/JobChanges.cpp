/*
 * Marks the open job as modified when rows or its watched dictionaries change, unless the store's
 * quiet counter is above zero; being a counter, it lets QuietJobChanges guards nest.
 */
#include "settings/JobChanges.h"

#include "base/JobState.h"
#include "settings/Store.h"

namespace settings {

namespace {

bool quiet(const Store* store) { return store && store->quietJobChanges > 0; }

void markOpenJob() {
  base::JobState* job = base::JobState::currentOrNull();
  if (job && job->JobOpen) job->JobModified = true;
}

}  // namespace

void NoteJobRowsChanged() {
  if (quiet(Store::currentOrNull())) return;
  if (base::JobState* job = base::JobState::currentOrNull()) ++job->RowChanges;
  markOpenJob();
}

void NoteDictionaryChanged(const Dictionary& dictionary) {
  const Store* store = Store::currentOrNull();
  if (!store || quiet(store)) return;
  // Identity decides, not content: a copy with equal entries, or an object since replaced in the
  // store, marks nothing.
  if (&dictionary != store->SignatureSettings.get() && &dictionary != store->GlobalPreferences.get()) return;
  markOpenJob();
}

QuietJobChanges::QuietJobChanges() {
  if (Store* store = Store::currentOrNull()) ++store->quietJobChanges;
}

QuietJobChanges::~QuietJobChanges() {
  if (Store* store = Store::currentOrNull()) --store->quietJobChanges;
}

}  // namespace settings
