#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace settings {

// Brings an existing job ("Item"), user ("User") or local ("Local") database
// of the current store up to the current schema: adds the columns older
// files lack and fills them in the rows already there, adds missing tables
// and renames the local table Preferences to GlobalPreferences. The word is
// matched without regard to case; any other word changes nothing. A job that
// lacks a table or column it is read from, beyond what older versions
// lacked, is damaged: it is refused with one message naming what is missing.
//
// Everything one run changes goes into one transaction: a run that fails is
// reported, rolled back and leaves the file as it was. A current file is
// left unchanged. True when the run completed (also for an unknown word);
// False after a failed connection or a failed step.
bool UpgradeDatabase(const QString& word);

// What keeps a job file of any version from being read, beyond what the
// upgrade adds: the first of the tables and columns a job is read from that
// `schema` lacks, in the words the refusal says; empty when it lacks none.
// `schema` holds each table's case-folded name with its columns' names,
// case-folded.
QString JobSchemaDamage(const QHash<QString, QSet<QString>>& schema);

// The statements that add the columns of older files, in the order the
// upgrade runs them: LinkSettings (3), the folding tables (4),
// WorkflowSettings (5), then the local rename.
const QStringList& UpgradeStatements();

}  // namespace settings
