/*
 * Applies settings given as program arguments to the open job's dictionaries. Each matching
 * argument is split into key and text, the text is converted to the kind of the value already
 * stored under that key, and the job title is refreshed once if anything changed.
 */
#include "services/CommandLineChanges.h"

#include "base/JobState.h"
#include "base/Log.h"
#include "services/JobTitle.h"
#include "settings/Store.h"

namespace services {

namespace {

settings::Value valueOfKind(const settings::Value& old, const QString& text) {
  switch (old.kind()) {
    case settings::Value::Kind::Integer: {
      // A whole number stays one; a fraction is not cut to one.
      bool whole = false;
      // Fails for text outside the 32-bit range as well as for a fraction: "3000000000" is stored
      // as a double, like "2.5".
      const qint32 n = text.trimmed().toInt(&whole);
      return whole ? settings::Value(n) : settings::Value(text.toDouble());
    }
    case settings::Value::Kind::Double:
      return settings::Value(text.toDouble());
    case settings::Value::Kind::Boolean:
      // Other text, such as "yes", gives false.
      return settings::Value(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == "1");
    default:
      return settings::Value(text);
  }
}

}  // namespace

int ApplyCommandLineChanges(const QStringList& arguments) {
  base::JobState* state = base::JobState::currentOrNull();
  settings::Store* store = settings::Store::currentOrNull();
  if (!state || !store || !state->JobOpen) return 0;
  const QString book = QStringLiteral("--change-book-setting=");
  const QString preference = QStringLiteral("--change-preference=");
  int changed = 0;
  for (const QString& argument : arguments) {
    const bool isBook = argument.startsWith(book);
    if (!isBook && !argument.startsWith(preference)) continue;
    const QString change = argument.mid(isBook ? book.size() : preference.size());
    // Only the first equals sign splits, so "a=b=c" sets key "a" to "b=c".
    const qsizetype equals = change.indexOf(QLatin1Char('='));
    settings::DictionaryRef& dictionary = isBook ? store->SignatureSettings : store->GlobalPreferences;
    // The index is -1 without an equals sign and 0 with an empty key; both are skipped.
    if (equals <= 0 || !dictionary) continue;
    const QString key = change.left(equals);
    // The dictionary marks the job when the value differs from the stored one.
    if (!dictionary->set(key, valueOfKind(dictionary->value(key), change.mid(equals + 1)))) continue;
    base::Log::write(QStringLiteral("Changed from the command line: ") + change);
    ++changed;
  }
  if (changed > 0) UpdateJobTitle();
  return changed;
}

}  // namespace services
