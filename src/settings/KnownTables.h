#pragma once

#include <QString>
#include <optional>

namespace settings {

// The tables of the job, local and user databases. A table name that reaches
// SQL text from a caller must be one of these; the result is the name as the
// schema spells it, so it can go into a statement as it stands.
std::optional<QString> knownTableName(const QString& name);

// Quotes an identifier for SQL text ("a""b" for a"b).
QString quotedIdentifier(const QString& name);

}  // namespace settings
