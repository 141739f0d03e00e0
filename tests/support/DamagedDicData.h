#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "settings/DicData.h"

namespace testsupport {

// The ways a stored DicData text is found damaged, each made from a sound
// text: what a crash, a bad copy or a hand edit leaves in a row.
struct DicDataDamage {
  const char* name;
  QString text;
};

inline std::vector<DicDataDamage> damagedForms(const QString& sound) {
  const QByteArray bytes = settings::DecodeBase64Lenient(sound);
  QByteArray badStream = bytes;
  badStream[badStream.size() / 2] = char(badStream[badStream.size() / 2] ^ 0x5A);
  QByteArray badLength = bytes;
  badLength[3] = char(badLength[3] + 1);
  QString foreign = sound;
  foreign.insert(foreign.size() / 2, QStringLiteral("#!"));
  return {
      {"empty column", QString()},
      {"truncated text", sound.left(sound.size() / 2)},
      {"bad Base64", foreign},
      {"bad compression", settings::Base64Lines(badStream)},
      {"wrong length header", settings::Base64Lines(badLength)},
      {"garbage", QStringLiteral("not a dictionary at all")},
  };
}

}  // namespace testsupport
