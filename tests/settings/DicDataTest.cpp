/*
 * Tests the path from a Dictionary to its stored text and back: entries become lines of key, value
 * and type code, the lines are compressed with zlib behind a four-byte length, and the result is
 * written as Base64 lines. The helpers build the same layers independently, so a test can damage
 * one layer and leave the others sound. DecodeDicData answers damage with an empty dictionary and
 * a log entry, while DecodeStoredDicData answers it with no dictionary and a reason. Both must
 * read the undamaged form.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDateTime>
#include <cmath>
#include <random>

#include "base/Log.h"
#include "settings/DicData.h"
#include "settings/Store.h"

using namespace settings;

namespace {

// Builds the length header, highest byte first: 100 becomes 00 00 00 64. The casts to unsigned let
// negative lengths be built too, -5 becoming FF FF FF FB.
QByteArray bigEndian(qint32 n) {
  QByteArray b(4, '\0');
  b[0] = char((quint32(n) >> 24) & 0xFF);
  b[1] = char((quint32(n) >> 16) & 0xFF);
  b[2] = char((quint32(n) >> 8) & 0xFF);
  b[3] = char(quint32(n) & 0xFF);
  return b;
}

// compressBound gives the worst-case size for the buffer; compress2 then overwrites length with
// the size really used, and the rest is cut off. The level must stay 9, because the worked example
// compares whole encoded texts, and another level can give other bytes.
QByteArray zlibStream(const QByteArray& data) {
  uLongf length = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(length), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.constData()),
            uLong(data.size()), 9);
  out.truncate(qsizetype(length));
  return out;
}

// The buffer holds just the expected number of bytes, so a stream that unpacks to more fails in
// uncompress, and one that unpacks to less comes back shorter and fails the caller's comparison.
QByteArray inflateAll(const QByteArray& stream, qsizetype expected) {
  QByteArray out(expected, '\0');
  uLongf length = uLongf(expected);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
            Z_OK);
  out.truncate(qsizetype(length));
  return out;
}

// Encodes and decodes in one step. After a failed decode it still returns an empty dictionary, so
// callers can dereference the result and report their own mismatches instead of crashing.
DictionaryRef roundTrip(const Dictionary& d) {
  const QString text = EncodeDictionary(&d);
  EXPECT_FALSE(text.isEmpty());
  DictionaryRef back = DecodeDicData(text);
  EXPECT_TRUE(back);
  return back ? back : makeDictionary();
}

}  // namespace

// Pins each layer of the format for one small dictionary. A line is key, separator, value,
// separator, type code: 2 for a whole number, 5 for a real, 8 for text, 11 for a Boolean. The
// carriage return inside the slug line becomes ":::13:::", since a raw one would end the line, and
// the False entry is not written.
TEST(DicData, WorkedExampleIsByteExact) {
  Dictionary d;
  d.set("HorizontalRepeatField", 2);
  d.set("MediaWidthField", 612.5);
  d.set("JobSluglineField", QStringLiteral("Spring catalogue\rproof 2"));
  d.set("CreepCheckBox", true);
  d.set("TrimOutputPDFCheck", false);

  const QByteArray expectedText =
      "HorizontalRepeatField<<<&&>>>2<<<&&>>>2\n"
      "MediaWidthField<<<&&>>>612.5<<<&&>>>5\n"
      "JobSluglineField<<<&&>>>Spring catalogue:::13:::proof 2<<<&&>>>8\n"
      "CreepCheckBox<<<&&>>>True<<<&&>>>11\n";
  QByteArray text;
  ASSERT_TRUE(WriteDictionaryText(&d, text));
  EXPECT_EQ(text, expectedText);

  const QString dicData = EncodeDictionary(&d);
  // The four lines hold 40, 38, 65 and 36 bytes, 179 together, so the header in front of the zlib
  // stream is 00 00 00 B3.
  EXPECT_EQ(dicData, Base64Lines(bigEndian(qint32(expectedText.size())) + zlibStream(expectedText)));
  // Qt's default Base64 decoding skips characters outside the alphabet, so the line ends need not
  // be removed first.
  const QByteArray compressed = QByteArray::fromBase64(dicData.toLatin1());
  EXPECT_EQ(compressed.left(4), bigEndian(qint32(expectedText.size())));
  EXPECT_EQ(compressed.mid(4, 2), QByteArray("\x78\xDA"));  // zlib header of level 9
  EXPECT_EQ(inflateAll(compressed.mid(4), expectedText.size()), expectedText);

  const DictionaryRef back = DecodeDicData(dicData);
  ASSERT_TRUE(back);
  // Five entries went in and four come back, because a False is read as an absent key.
  EXPECT_EQ(back->count(), 4);
  // Each number in the kind it was written in: the text written again is the
  // same, so a job read and written back unchanged holds what it held.
  EXPECT_EQ(back->value("HorizontalRepeatField"), Value(2));
  EXPECT_EQ(back->value("MediaWidthField"), Value(612.5));
  EXPECT_EQ(back->value("JobSluglineField"), Value(QStringLiteral("Spring catalogue\rproof 2")));
  EXPECT_EQ(back->value("CreepCheckBox"), Value(true));
  EXPECT_FALSE(back->hasKey("TrimOutputPDFCheck"));
  // Equality of the encoded texts also proves that the order of the entries survived, which
  // comparing single values would not show.
  EXPECT_EQ(EncodeDictionary(back), dicData);
}

// An empty dictionary still has a stored form of its own, so it can be told from a missing one,
// whose text is empty.
TEST(DicData, EmptyDictionaryHasItsExactText) {
  Dictionary empty;
  EXPECT_EQ(EncodeDictionary(&empty), QStringLiteral("AAAAAHjaAwAAAAAB"));
  const DictionaryRef back = DecodeDicData(QStringLiteral("AAAAAHjaAwAAAAAB"));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEmpty());
}

TEST(DicData, EveryValueKindRoundTrips) {
  // Dates are stored in whole seconds, so the sample has no fraction that could get lost.
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
  Dictionary d;
  d.set("Integer", -7);
  d.set("Double", 0.1);
  d.set("Tiny", 1e-300);
  d.set("Huge", 1.5e20);
  d.set("Date", when);
  d.set("Text", QStringLiteral("Grüße, 5,4:8,1"));
  d.set("Empty", QString());
  d.set("Flag", true);
  d.set("Colour", Color::rgb(255, 128, 0, 0x40));
  const DictionaryRef back = roundTrip(d);
  EXPECT_EQ(back->count(), d.count());
  // The key was set as "Integer"; the lookup ignores case.
  EXPECT_EQ(back->value("integer"), Value(-7));
  EXPECT_EQ(back->value("Integer").toInt(), -7);
  EXPECT_EQ(back->value("Double"), Value(0.1));
  EXPECT_EQ(back->value("Tiny"), Value(1e-300));
  EXPECT_EQ(back->value("Huge"), Value(1.5e20));
  EXPECT_EQ(back->value("Date").toDate().toSecsSinceEpoch(), when.toSecsSinceEpoch());
  EXPECT_EQ(back->value("Text"), Value(QStringLiteral("Grüße, 5,4:8,1")));
  EXPECT_EQ(back->value("Empty"), Value(QString()));
  EXPECT_EQ(back->value("Flag"), Value(true));
  EXPECT_EQ(back->value("Colour"), Value(Color::rgb(255, 128, 0)));  // alpha is not stored
}

// Separators, line breaks and the escape texts themselves, in keys and in
// values, all come back as they went in.
TEST(DicData, AwkwardTextsSurvive) {
  // The texts mix real line breaks with pieces of the separator and of the escapes. Take
  // "\n13:::": replacing only the line feed would give ":::10:::13:::", where ":::13:::" can be
  // found as well, so the writer has to protect such colons too.
  const QStringList texts = {
      QStringLiteral("line\rbreak"),      QStringLiteral("line\nfeed"),
      QStringLiteral("both\r\nends\n"),   QStringLiteral("lit :::13::: x"),
      QStringLiteral(":::10:::"),         QStringLiteral("a<<<&&>>>b"),
      QStringLiteral("<<<&&>>><<<&&>>>"), QStringLiteral(":::"),
      QStringLiteral("::::58::::"),       QStringLiteral("::\r::"),
      QStringLiteral("<<<:::38:::&>>>"),  QStringLiteral("x<<<&&>>>8"),
      QStringLiteral("::13::"),           QStringLiteral(":::38:::"),
      QStringLiteral("\n13:::"),
  };
  Dictionary d;
  for (int i = 0; i < texts.size(); ++i) {
    d.set(QStringLiteral("Value%1").arg(i), texts[i]);
    // The same text also serves as part of a key, because keys share the line with the separators
    // and need the same escaping.
    d.set(texts[i] + QStringLiteral("Key"), i);
  }
  const DictionaryRef back = roundTrip(d);
  // Fifteen texts give thirty entries; a separator or line break that leaked through would change
  // this count.
  EXPECT_EQ(back->count(), d.count());
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(back->value(QStringLiteral("Value%1").arg(i)).toText(), texts[i]) << i;
    EXPECT_TRUE(back->hasKey(texts[i] + QStringLiteral("Key"))) << i;
    EXPECT_EQ(back->value(texts[i] + QStringLiteral("Key")).toInt(), i) << i;
  }
}

// Texts stored by earlier writers keep reading as they always did: CR line
// ends, the CR and LF escapes, unknown type codes skipped, short lines.
TEST(DicData, StoredTextsReadAsBefore) {
  // Ten lines of which seven become entries. "Odd" has an unknown code, "NoCode" has no code, and
  // "Flag" is False, which is the same as absent. The last line has no line end and must still be
  // read.
  const QByteArray old =
      "SymbolicPageNumberPopupRowtag<<<&&>>>3<<<&&>>>2\r"
      "Slug<<<&&>>>one:::13:::two:::10:::three<<<&&>>>8\r\n"
      "Grid<<<&&>>>5,4:8,1<<<&&>>>8\n"
      "Odd<<<&&>>>x<<<&&>>>3\r"
      "NoCode<<<&&>>>x\r"
      "Colour<<<&&>>>255:128<<<&&>>>16\r"
      "Flag<<<&&>>>False<<<&&>>>11\r"
      "When<<<&&>>>86400<<<&&>>>7\r"
      "Half<<<&&>>>2.5<<<&&>>>2\r"
      "Big<<<&&>>>3000000000<<<&&>>>2";
  Dictionary d;
  ASSERT_TRUE(ReadDictionaryText(&d, old));
  EXPECT_EQ(d.count(), 7);
  EXPECT_EQ(d.value("symbolicpagenumberpopuprowtag"), Value(3));
  // A whole number's code on what no 32-bit integer holds: the number, kept.
  EXPECT_EQ(d.value("Half"), Value(2.5));
  // 3000000000 is above 2147483647, the largest 32-bit integer, so it comes back as a real
  // although its code is 2.
  EXPECT_EQ(d.value("Big"), Value(3e9));
  EXPECT_EQ(d.value("Slug").toText(), QStringLiteral("one\rtwo\nthree"));
  EXPECT_EQ(d.value("Grid").toText(), QStringLiteral("5,4:8,1"));
  // The stored colour has only two parts, 255 and 128; the missing blue reads as 0.
  EXPECT_EQ(d.value("Colour"), Value(Color::rgb(255, 128, 0)));
  EXPECT_EQ(d.value("When").toDate().toSecsSinceEpoch(), 86400);
  EXPECT_FALSE(d.hasKey("Flag"));
  EXPECT_FALSE(d.hasKey("Odd"));

  // And the writer writes plain texts exactly as before.
  Dictionary plain;
  // A single "&", doubled angle brackets and two colons form neither a separator nor an escape, so
  // they must pass unescaped.
  plain.set("Grid", QStringLiteral("5,4:8,1 & <<x>> ::"));
  QByteArray text;
  WriteDictionaryText(&plain, text);
  EXPECT_EQ(text, QByteArray("Grid<<<&&>>>5,4:8,1 & <<x>> ::<<<&&>>>8\n"));
}

// A stored number that is no number at all is kept as such, never read as 0
// (it would pass for a sound value), and stays so when written again. So is
// a number field whose text is not wholly a number: read as the number it
// begins with, "1,5" would pass for 1 and "0x10" for 0.
TEST(DicData, NotANumberAndInfinityStayWhatTheyAre) {
  // Blanks around a number are accepted, as in " -1.5e2 ", and a number too large for a double,
  // such as 1e999, becomes infinity with its sign.
  const struct {
    const char* field;
    double expected;  // NaN: not a number
  } cases[] = {
      {"nan", std::nan("")},     {"NaN", std::nan("")},    {"-nan(ind)", std::nan("")}, {"1.#QNAN", std::nan("")},
      {"inf", HUGE_VAL},         {"-Infinity", -HUGE_VAL}, {"1.#INF", HUGE_VAL},        {"1e999", HUGE_VAL},
      {"-1e999", -HUGE_VAL},     {"12.5", 12.5},           {" -1.5e2 ", -150},          {"7abc", std::nan("")},
      {"nothing", std::nan("")}, {"", std::nan("")},       {"1,5", std::nan("")},       {"0x10", std::nan("")},
      {"1/3", std::nan("")},     {"1e", std::nan("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Dictionary d;
    ASSERT_TRUE(ReadDictionaryText(&d, QByteArray("Key<<<&&>>>") + c.field + "<<<&&>>>5\n"));
    const double v = d.value("Key").toDouble();
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(v)) << v;
    else
      EXPECT_EQ(v, c.expected);
    // The second pass goes through the writer, which must give NaN and infinity a text that the
    // reader takes back as the same value.
    const double again = roundTrip(d)->value("Key").toDouble();
    EXPECT_TRUE(std::isnan(c.expected) ? std::isnan(again) : again == c.expected) << again;
  }
}

// 57 bytes are 19 groups of three and give 76 characters, one full line, which ends in CR LF: 78
// in all. One byte more adds a group of four without a line end: 76 + 2 + 4 = 82.
TEST(DicData, Base64LinesOf76) {
  const QString full = Base64Lines(QByteArray(57, 'x'));
  EXPECT_EQ(full.size(), 78);
  EXPECT_TRUE(full.endsWith(QLatin1String("\r\n")));
  EXPECT_FALSE(full.left(76).contains(QLatin1Char('\r')));

  const QString longer = Base64Lines(QByteArray(58, 'x'));
  EXPECT_EQ(longer.size(), 82);
  EXPECT_EQ(longer.mid(76, 2), QStringLiteral("\r\n"));
  EXPECT_FALSE(longer.endsWith(QLatin1Char('\n')));

  // The reader takes any line ends and blanks between characters.
  Dictionary d;
  for (int i = 0; i < 30; ++i) d.set(QStringLiteral("Key%1").arg(i), QStringLiteral("value %1").arg(i));
  const QString text = EncodeDictionary(&d);
  // More than 160 characters means at least two full lines of 78, so the variants below really
  // differ in their line ends.
  ASSERT_GT(text.size(), 160);
  QString lf = text, cr = text, none = text, blanks;
  lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  cr.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  none.remove(QLatin1String("\r\n"));
  for (QChar c : none) blanks += QString(c) + QLatin1Char(' ');
  for (const QString& variant : {lf, cr, none, blanks}) {
    const DictionaryRef back = DecodeDicData(variant);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
  }
}

// Damaged and foreign texts give an empty dictionary, never a crash and
// never a buffer sized from a damaged length.
TEST(DicData, HostileTextsGiveAnEmptyDictionary) {
  const QByteArray good = "Key<<<&&>>>1<<<&&>>>2\n";
  const QByteArray stream = zlibStream(good);
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(20240607);
  QByteArray noise(300, '\0');
  for (char& c : noise) c = char(random() & 0xFF);

  struct Case {
    const char* name;
    QString text;
    // False for the texts from which Base64 decoding yields no bytes at all: they count as empty,
    // and no log entry is demanded.
    bool logged;
  };
  const auto b64 = [](const QByteArray& b) { return Base64Lines(b); };
  // Most cases pair a sound stream with a wrong header, or the reverse. With 22 bytes of good text
  // the stated lengths 32 and 19 are both refused, so the length has to match exactly. In
  // uncompressed text the first four characters, "Key<", are taken for a length of over 1.2
  // billion.
  const std::vector<Case> cases = {
      {"empty text", QString(), false},
      {"not base64", QStringLiteral("*** %%% !!! ***"), false},
      {"base64 of plain text", b64("Key<<<&&>>>1<<<&&>>>2\n"), true},
      {"fewer than four bytes", b64(QByteArray("\x00\x01", 2)), true},
      {"huge stated length", b64(bigEndian(0x7FFFFFFF) + stream), true},
      {"length just over the bound", b64(bigEndian(qint32(MaxDictionaryTextBytes + 1)) + stream), true},
      {"negative length", b64(bigEndian(-5) + stream), true},
      {"length larger than the stream", b64(bigEndian(qint32(good.size() + 10)) + stream), true},
      {"length smaller than the stream", b64(bigEndian(qint32(good.size() - 3)) + stream), true},
      {"truncated zlib", b64(bigEndian(qint32(good.size())) + stream.left(stream.size() - 5)), true},
      {"random bytes", b64(noise), true},
      {"random stream behind a sane length", b64(bigEndian(100) + noise), true},
      {"padding in the middle", b64(bigEndian(qint32(good.size())) + stream).insert(4, QLatin1Char('=')), true},
  };
  for (const Case& c : cases) {
    // Puts a known entry last in the log; otherwise the message of the previous case could satisfy
    // the check below.
    base::Log::write(QStringLiteral("marker"));
    const DictionaryRef back = DecodeDicData(c.text);
    ASSERT_TRUE(back) << c.name;
    EXPECT_TRUE(back->isEmpty()) << c.name;
    if (c.logged) {
      EXPECT_TRUE(base::Log::lastEntry().contains(QLatin1String("Zip Engine-002"))) << c.name;
    }
  }
  // The undamaged form of the same data reads.
  const DictionaryRef back = DecodeDicData(b64(bigEndian(qint32(good.size())) + stream));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->value("Key"), Value(1));
}

// What a row read back must hold: every kind of damage gives no dictionary
// and says what is wrong; an empty dictionary stored as one is no damage.
TEST(DicData, StoredTextsThatAreDamagedAreToldApart) {
  Dictionary d;
  for (int i = 0; i < 30; ++i) d.set(QStringLiteral("Key%1").arg(i), QStringLiteral("value %1").arg(i));
  QByteArray text;
  ASSERT_TRUE(WriteDictionaryText(&d, text));
  const QByteArray stream = zlibStream(text);
  const QString good = EncodeDictionary(&d);
  // Byte 20 lies behind the four length bytes and the two-byte zlib header, so the flipped bits
  // hit the compressed data and leave both headers intact.
  QByteArray flipped = bigEndian(qint32(text.size())) + stream;
  flipped[20] = char(flipped[20] ^ 0x55);
  const auto b64 = [](const QByteArray& b) { return Base64Lines(b); };
  // Changes the header alone; the stream stays sound, so only the check of the length can refuse
  // the text.
  const auto withLength = [&](qint32 n) { return b64(bigEndian(n) + stream); };

  // In the last case the stated 12 is the true length of "just a line\n" and the stream unpacks,
  // yet text without one readable entry counts as damage.
  const struct {
    const char* name;
    QString text;
  } damaged[] = {
      {"empty column", QString()},
      {"only line ends", QStringLiteral("\r\n \r\n")},
      {"garbage", QStringLiteral("this is no dictionary")},
      {"Base64 with foreign characters", good.left(40) + QStringLiteral("#!") + good.mid(40)},
      {"not compressed", b64(text)},
      {"truncated text", good.left(good.size() / 2)},
      {"bad compression", b64(flipped)},
      {"length header too large", withLength(qint32(text.size() + 1))},
      {"length header too small", withLength(qint32(text.size() - 1))},
      {"length header zero", withLength(0)},
      {"length header negative", withLength(-1)},
      {"length header beyond the bound", withLength(qint32(MaxDictionaryTextBytes + 1))},
      {"no entries in the text", b64(bigEndian(12) + zlibStream("just a line\n"))},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    QString why;
    // A null reference, not an empty dictionary, marks damage here; the caller must test it before
    // use.
    EXPECT_FALSE(DecodeStoredDicData(c.text, &why));
    EXPECT_FALSE(why.isEmpty());
  }

  QString lf = good;
  lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Line ends changed to bare LF are no damage, even for this stricter reader.
  for (const QString& sound : {good, lf}) {
    const DictionaryRef back = DecodeStoredDicData(sound);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
  }
  Dictionary empty;
  const DictionaryRef none = DecodeStoredDicData(EncodeDictionary(&empty));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->isEmpty());
  // A bare zero length, as an earlier writer may have left for no entries.
  ASSERT_TRUE(DecodeStoredDicData(b64(bigEndian(0))));
}

TEST(DicData, TooLongATextIsNotEncoded) {
  Dictionary d;
  // The value alone fills the whole bound; the key, two separators, the type code and the line end
  // add 21 bytes, so the text is too long by just those.
  d.set("Big", QString(int(MaxDictionaryTextBytes), QLatin1Char('x')));
  EXPECT_EQ(EncodeDictionary(&d), QString());
  EXPECT_TRUE(base::Log::lastEntry().contains(QLatin1String("Zip Engine-001")));
}

TEST(DicData, EncodeByName) {
  {
    // Replaces the current store until the block ends; the last check needs the context's own
    // store back.
    ScopedStore store;
    store->GlobalPreferences->set("Unit", QStringLiteral("Millimeters"));
    // The stored name "Preferences" stands for the dictionary GlobalPreferences. Asking by the
    // member's own name gives nothing, as does an unknown name.
    const DictionaryRef prefs = DecodeDicData(EncodeDicData("Preferences"));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->value("Unit").toText(), QStringLiteral("Millimeters"));
    EXPECT_EQ(EncodeDicData("VDPObjectSettings"), QStringLiteral("AAAAAHjaAwAAAAAB"));
    EXPECT_EQ(EncodeDicData("GlobalPreferences"), QString());
    EXPECT_EQ(EncodeDicData("Nonsense"), QString());
    // A dictionary that is not there encodes to an empty text, unlike the empty VDPObjectSettings
    // above, which has its stored form.
    store->SignatureSettings.reset();
    EXPECT_EQ(EncodeDicData("SignatureSettings"), QString());
    EXPECT_EQ(EncodeDictionary(DictionaryRef()), QString());
  }
  // The context's own store has no dictionaries until start-up makes them.
  EXPECT_EQ(EncodeDicData("Preferences"), QString());
}
