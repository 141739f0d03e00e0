#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantList>

#include "settings/DatabaseRecord.h"
#include "settings/RecordSet.h"

namespace settings {

// The access layer of the job, local and user databases of the current store.
// Each access connects afresh; a caller that has finished calls
// CloseAllDatabases. Failures reach the user as messages and the result says
// whether the access worked; nothing throws to the caller except
// GetLinkThumbnail.

// "ItemDatabase", "LocalDatabase" or "UserDatabase" (any case): a fresh object
// on the kind's file, replacing the previous one. Does not connect.
void CreateDatabaseObject(const QString& kindName);

bool ConnectJobDatabase();
bool ConnectLocalDatabase();
bool ConnectUserDatabase();

// Runs a select with its bound values. The result is also left in the kind's
// record-set global; null when the connect or the statement failed.
RecordSetRef SelectJobDatabase(const QString& sql, const QVariantList& values = {});
RecordSetRef SelectLocalDatabase(const QString& sql, const QVariantList& values = {});
RecordSetRef SelectUserDatabase(const QString& sql, const QVariantList& values = {});

// Runs a statement with its bound values; True when it ran.
bool ExecuteJobDatabase(const QString& sql, const QVariantList& values = {});
bool ExecuteLocalDatabase(const QString& sql, const QVariantList& values = {});
bool ExecuteUserDatabase(const QString& sql, const QVariantList& values = {});

// Inserts one row into a table of the program's schema; True when inserted.
bool InsertJobRecord(const QString& table, const DatabaseRecord& record);
bool InsertLocalRecord(const QString& table, const DatabaseRecord& record);
bool InsertUserRecord(const QString& table, const DatabaseRecord& record);

// Commits and closes every connected database; the objects stay.
void CloseAllDatabases();

// A fresh job database object on the file. Empty: no job is open, and a
// failure of the job before is forgotten.
void SetJobFile(const QString& file);

// Thumbnails as stored in ThumbNail columns: the JPEG file data at quality 75.
QByteArray PictureToJPEGText(const QImage& picture);
// A null picture for the empty text or data that is no JPEG.
QImage JPEGTextToPicture(const QByteArray& text);
// The thumbnail of a page link; a null picture when there is none.
QImage GetLinkThumbnail(qint32 linkNumber);

// Whether the program may write the file, or create it when it is missing. A
// file without any write permission counts as read-only even for a user whom
// the system would let write it.
bool IsFileWriteable(const QString& path);

}  // namespace settings
