#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "settings/SettingsDictionary.h"

namespace settings {

// DicData is how a settings dictionary is kept in a database column, and how
// a window snapshots the dictionaries it edits. Three layers, outside in:
//   Base64 text, CR LF after every 76 characters
//   -> 4-byte big-endian length of the dictionary text, then that text as one
//      zlib stream at level 9
//   -> the dictionary text: one line per entry, key "<<<&&>>>" value
//      "<<<&&>>>" type code (2 integer, 5 Double, 7 date, 8 text, 11 true,
//      16 colour).
// Everything happens in memory; nothing touches the Temp folder.

// The longest dictionary text this program writes or reads back. Settings
// dictionaries are a few kilobytes; a length field beyond this is damage and
// must never size a buffer.
constexpr qint64 MaxDictionaryTextBytes = 8 * 1024 * 1024;

// The DicData of the current store's dictionary of that name ("Preferences",
// "LocalSettings", "AdminSettings", "SignatureSettings", "MasterItemSettings",
// "TempDictionary", "VDPObjectSettings"); the empty text for any other name,
// for a reference that holds no dictionary, and on failure.
QString EncodeDicData(const QString& name);
// The DicData of a dictionary; the empty text without one and on failure.
QString EncodeDictionary(const DictionaryRef& dictionary);
QString EncodeDictionary(const Dictionary* dictionary);

// A new dictionary with the entries the text holds. Damaged or foreign text
// gives an empty dictionary (logged); null only when decoding itself failed.
DictionaryRef DecodeDicData(const QString& text);

// For text read back from a row that the program wrote: the program always
// stores a whole dictionary there, so text that does not decode to one is
// damage, not an empty dictionary. Null for damaged text, with what is wrong
// in *damage; an empty dictionary that was stored as one decodes as itself.
// The encoding read is the one DecodeDicData reads: line ends and blanks
// anywhere, nothing else outside the Base64 alphabet.
DictionaryRef DecodeStoredDicData(const QString& text, QString* damage = nullptr);

// The dictionary text of a dictionary, appended to out. False without a
// dictionary (nothing written) and on failure.
bool WriteDictionaryText(const Dictionary* dictionary, QByteArray& out);
// Reads the lines of a dictionary text into the dictionary, replacing entries
// of the same keys. False without a dictionary and on failure; the entries
// read before a failure stay.
bool ReadDictionaryText(Dictionary* dictionary, const QByteArray& text);

// The compressed dictionary text: the length, then the zlib stream. None when
// the text is longer than MaxDictionaryTextBytes or compression failed.
std::optional<QByteArray> CompressText(const QByteArray& text);
// The dictionary text back; the empty array (with the damage logged) when the
// data is shorter than its length field, states a length out of bounds, does
// not inflate, or inflates to another length than it states.
QByteArray DecompressText(const QByteArray& compressed);

// Base64 in lines of 76 characters, each full line ended by CR LF (the last
// one too when it is exactly full).
QString Base64Lines(const QByteArray& bytes);
// Lenient Base64: characters outside the alphabet are skipped, decoding stops
// at the first "=", and a lone trailing character gives nothing.
QByteArray DecodeBase64Lenient(const QString& text);

}  // namespace settings
