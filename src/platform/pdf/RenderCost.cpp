#include "platform/pdf/RenderCost.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

namespace pdf {

namespace {

// What the renderer keeps, in bytes, measured on its memory for pages made
// of nothing else and rounded up: each painted path or shown string is an
// object, each path segment a point, each shown character a glyph position.
constexpr double kPerObject = 320;
constexpr double kPerPathSegment = 32;
constexpr double kPerOperator = 16;
constexpr double kPerTextByte = 12;

struct BudgetSpent : std::runtime_error {
  BudgetSpent() : std::runtime_error("render budget spent") {}
};

// Character classes of PDF syntax, looked up rather than compared: the
// counter sees every byte of every content stream.
enum : unsigned char { kRegular = 0, kWhite = 1, kDelimiter = 2 };
struct CharClasses {
  unsigned char of[256] = {};
  // What ends a run of plain bytes inside a string, a comment and a hex
  // string: the lexer passes each run in one loop and steps through only
  // the byte that ends it.
  bool stringStop[256] = {};
  bool commentStop[256] = {};
  bool hexDigit[256] = {};
  CharClasses() {
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) of[c] = kWhite;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) of[c] = kDelimiter;
    for (unsigned char c : {'\\', '(', ')'}) stringStop[c] = true;
    for (unsigned char c : {'\n', '\r'}) commentStop[c] = true;
    for (int c = 0; c < 256; ++c) hexDigit[c] = std::isxdigit(c) != 0;
  }
};
const CharClasses kClasses;
bool isWhite(unsigned char c) { return kClasses.of[c] == kWhite; }
bool isDelimiter(unsigned char c) { return kClasses.of[c] == kDelimiter; }

// Counts the bytes of a stream and, for a content stream, what its operators
// make the renderer build. It keeps no data: a name and an operator of at
// most a few characters, and the names drawn with Do. Judging, it also
// notes the first thing met that does not read as drawing, as a reader's
// parser meets it: a ")" or ">" outside any string, a "]" or ">>" that
// closes nothing, an operator inside an array or a dictionary, a hex string
// holding what is no digit, and (asked once all the streams are read) a
// string, array or dictionary never closed.
}  // namespace

class RenderCost::Counter : public Pipeline {
 public:
  Counter(double budget, bool lex, bool judge = false)
      : Pipeline("render cost", nullptr), budget_(budget), lex_(lex), judge_(judge && lex) {}

  void write(unsigned char const* data, size_t len) override {
    bytes_ += double(len);
    if (lex_) {
      const unsigned char* const end = data + len;
      const unsigned char* p = data;
      while (p < end) {
        // The bytes that only lengthen what is being read (white space
        // between tokens, a token's own characters, a string's text) go in
        // one loop; the byte that ends the run goes through step().
        switch (state_) {
          case State::White:
            if (!pendingClose_)
              while (p < end && kClasses.of[*p] == kWhite) ++p;
            break;
          case State::Token:
          case State::Name: {
            const unsigned char* q = p;
            while (q < end && kClasses.of[*q] == kRegular) ++q;
            // A token the stream's end closes is told at its last byte.
            if (q > p) at_ = offset_ + size_t(q - 1 - data);
            if (token_.size() < kMaxToken)
              token_.append(reinterpret_cast<const char*>(p), std::min(size_t(q - p), kMaxToken - token_.size()));
            p = q;
            break;
          }
          case State::String: {
            const unsigned char* q = p;
            while (q < end && !kClasses.stringStop[*q]) ++q;
            textBytes_ += double(q - p);
            p = q;
            break;
          }
          case State::Comment:
            while (p < end && !kClasses.commentStop[*p]) ++p;
            break;
          case State::Hex: {
            const unsigned char* q = p;
            while (q < end && kClasses.hexDigit[*q]) ++q;
            if (q > p) {
              textBytes_ += 0.5 * double(q - p);
              hexStart_ = false;
            }
            p = q;
            break;
          }
          case State::Escape:
          case State::InlineData:
            break;
        }
        if (p < end) {
          at_ = offset_ + size_t(p - data);
          step(*p);
          ++p;
        }
      }
      offset_ += len;
    }
    if (cost() > budget_) {
      spent_ = true;
      throw BudgetSpent();
    }
  }
  void finish() override {
    if (state_ == State::Token) endToken();
  }
  // The end of one of several streams read as one: a token ends there.
  void gap() {
    if (!lex_) return;
    at_ = offset_;
    step('\n');
  }

  double cost() const {
    return bytes_ + objects_ * kPerObject + segments_ * kPerPathSegment + operators_ * kPerOperator +
           textBytes_ * kPerTextByte;
  }
  bool spent() const { return spent_; }
  const std::map<std::string, double>& drawn() const { return drawn_; }
  // Whether the stream names `name` ("/F1") anywhere: a resource it never
  // names is never loaded.
  bool names(const std::string& name) const { return namedAll_ || named_.count(name) > 0; }
  // The names met, unless so many were that every name counts as met.
  const std::set<std::string>* named() const { return namedAll_ ? nullptr : &named_; }
  // The first thing met that does not read as drawing, with the byte it was
  // met at; the contents' end is asked of the last stream read.
  QString fault() const {
    if (!fault_.isEmpty()) return fault_;
    if (!judge_) return QString();
    const auto open = [&](const char* what) {
      return QStringLiteral("%1 opened at byte %2 and never closed").arg(QLatin1String(what)).arg(openedAt_);
    };
    if (state_ == State::String || state_ == State::Escape) return open("a string");
    if (state_ == State::Hex) return open("a hex string");
    if (pendingClose_) return QStringLiteral("an unexpected \">\" at byte %1").arg(closeAt_);
    if (arrays_ > 0) return QStringLiteral("an array never closed");
    if (dictionaries_ > 0) return QStringLiteral("a dictionary never closed");
    return QString();
  }

 private:
  enum class State { White, Token, Name, String, Escape, Hex, Comment, InlineData };

  void noteFault(const char* what) {
    if (judge_ && fault_.isEmpty()) fault_ = QStringLiteral("%1 at byte %2").arg(QLatin1String(what)).arg(at_);
  }

  void step(unsigned char c) {
    switch (state_) {
      case State::Comment:
        if (c == '\n' || c == '\r') state_ = State::White;
        return;
      case State::String:
        if (c == '\\')
          state_ = State::Escape;
        else if (c == '(')
          ++depth_;
        else if (c == ')' && --depth_ == 0)
          state_ = State::White;
        textBytes_ += 1;
        return;
      case State::Escape:
        state_ = State::String;
        return;
      case State::Hex:
        // "<<" opens a dictionary, not a string.
        if (hexStart_ && c == '<') {
          state_ = State::White;
          ++dictionaries_;
        } else if (c == '>') {
          state_ = State::White;
        } else if (!isWhite(c)) {
          if (!std::isxdigit(c)) noteFault("a hex string holding what is no hex digit");
          textBytes_ += 0.5;
        }
        hexStart_ = false;
        return;
      case State::InlineData:
        // Image data runs to "EI" between white space.
        if (inlineMatch_ == 3 && (isWhite(c) || isDelimiter(c))) {
          state_ = State::White;
          inlineMatch_ = 0;
        } else if (inlineMatch_ == 1 && c == 'E') {
          inlineMatch_ = 2;
        } else if (inlineMatch_ == 2 && c == 'I') {
          inlineMatch_ = 3;
        } else {
          inlineMatch_ = isWhite(c) ? 1 : 0;
        }
        return;
      case State::Name:
      case State::Token:
        if (!isWhite(c) && !isDelimiter(c)) {
          if (token_.size() < kMaxToken) token_ += char(c);
          return;
        }
        if (state_ == State::Name) {
          // A stream names the same few fonts and states over and over.
          if (named_.empty() || name_ != token_) {
            name_ = token_;
            if (namedAll_ || named_.size() >= kMaxNames)
              namedAll_ = true;
            else
              named_.insert("/" + name_);
          }
          state_ = State::White;
        } else {
          endToken();
        }
        if (state_ == State::InlineData) return;
        break;
      case State::White:
        break;
    }
    // Between tokens. A ">" waits for the next byte: two close a
    // dictionary, one alone closes nothing.
    if (pendingClose_) {
      pendingClose_ = false;
      if (c == '>') {
        if (dictionaries_ > 0)
          --dictionaries_;
        else if (judge_ && fault_.isEmpty())
          fault_ = QStringLiteral("an unexpected \">>\" at byte %1").arg(closeAt_);
        return;
      }
      if (judge_ && fault_.isEmpty()) fault_ = QStringLiteral("an unexpected \">\" at byte %1").arg(closeAt_);
    }
    if (isWhite(c)) return;
    switch (c) {
      case ')':
        noteFault("an unexpected \")\"");
        return;
      case '>':
        pendingClose_ = true;
        closeAt_ = at_;
        return;
      case '[':
        ++arrays_;
        return;
      case ']':
        if (arrays_ > 0)
          --arrays_;
        else
          noteFault("an unexpected \"]\"");
        return;
      case '{':
      case '}':
        return;
    }
    token_.clear();
    switch (c) {
      case '%':
        state_ = State::Comment;
        break;
      case '(':
        state_ = State::String, depth_ = 1, openedAt_ = at_;
        break;
      case '<':
        state_ = State::Hex, hexStart_ = true, openedAt_ = at_;
        break;
      case '/':
        state_ = State::Name;
        break;
      default:
        state_ = State::Token, token_ += char(c);
        break;
    }
  }

  // What an operator makes the renderer build, told by its one or two
  // characters: a stream holds an operator every few bytes.
  enum class Op { Paints, Draws, InlineImage, Segment, Other };
  static Op opOf(const std::string& t) {
    if (t.size() == 1) {
      switch (t[0]) {
        case 'S': case 's': case 'f': case 'F': case 'B': case 'b': case '\'': case '"':
          return Op::Paints;
        case 'm': case 'l': case 'c': case 'v': case 'y': case 'h':
          return Op::Segment;
        default:
          return Op::Other;
      }
    }
    if (t.size() != 2) return Op::Other;
    const char a = t[0], b = t[1];
    if ((b == '*' && (a == 'f' || a == 'B' || a == 'b')) || (a == 'T' && (b == 'j' || b == 'J')) ||
        (a == 's' && b == 'h'))
      return Op::Paints;
    if (a == 'D' && b == 'o') return Op::Draws;
    if (a == 'I' && b == 'D') return Op::InlineImage;
    if (a == 'r' && b == 'e') return Op::Segment;
    return Op::Other;
  }

  void endToken() {
    state_ = State::White;
    const std::string& t = token_;
    if (t.empty()) return;
    const char first = t[0];
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') return;  // a number
    if ((t.size() == 4 && (t.compare("true") == 0 || t.compare("null") == 0)) ||
        (t.size() == 5 && t.compare("false") == 0))
      return;
    // An operator takes what stands before it: inside an array or a
    // dictionary there is nothing it could take.
    if (arrays_ > 0 || dictionaries_ > 0) noteFault("an operator inside an array or a dictionary");
    switch (opOf(t)) {
      case Op::Paints:
        objects_ += 1;
        break;
      case Op::Draws:
        objects_ += 1;
        if (!name_.empty()) drawn_["/" + name_] += 1;
        break;
      case Op::InlineImage:
        objects_ += 1;
        state_ = State::InlineData;
        inlineMatch_ = 1;  // the one white-space byte after ID
        break;
      case Op::Segment:
        segments_ += 1;
        break;
      case Op::Other:
        operators_ += 1;
        break;
    }
  }

  double budget_;
  bool lex_;
  bool judge_;
  bool spent_ = false;
  double bytes_ = 0, objects_ = 0, segments_ = 0, operators_ = 0, textBytes_ = 0;
  State state_ = State::White;
  std::string token_, name_;
  int depth_ = 0;
  bool hexStart_ = false;
  int inlineMatch_ = 0;
  std::map<std::string, double> drawn_;
  static constexpr size_t kMaxToken = 64;
  // Past this many names every resource counts as named.
  static constexpr size_t kMaxNames = 4096;
  std::set<std::string> named_;
  bool namedAll_ = false;
  // Where the lexer is, from the first stream's first byte.
  size_t offset_ = 0, at_ = 0;
  size_t openedAt_ = 0, closeAt_ = 0;
  long long arrays_ = 0, dictionaries_ = 0;
  bool pendingClose_ = false;
  QString fault_;
};

namespace {

using Counter = RenderCost::Counter;

// Decodes `stream` into the counter; false when its data cannot be decoded.
// The counter stops the decoding by throwing once the budget is spent; qpdf
// takes that as a failed decoding too, which the counter tells apart.
bool count(QPDFObjectHandle stream, Counter& counter) {
  try {
    return stream.pipeStreamData(&counter, 0, qpdf_dl_specialized, true, false);
  } catch (const BudgetSpent&) {
    return false;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // Data that cannot be read gives the renderer nothing to keep either.
    return false;
  }
}

// What a value that stands where contents belong is, as the user reads it.
QString kindOf(QPDFObjectHandle object) {
  if (object.isNumber()) return QStringLiteral("a number");
  if (object.isName()) return QStringLiteral("a name");
  if (object.isString()) return QStringLiteral("a string");
  if (object.isBool()) return QStringLiteral("a true or false");
  if (object.isArray()) return QStringLiteral("an array");
  if (object.isDictionary()) return QStringLiteral("a dictionary");
  return QStringLiteral("no content stream");
}

PdfObjectRef refOf(QPDFObjectHandle object) {
  return object.isIndirect() ? PdfObjectRef{object.getObjectID(), object.getGeneration()} : PdfObjectRef{};
}

bool isStreamOf(QPDFObjectHandle object, const char* subtype) {
  return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals(subtype);
}

}  // namespace

void RenderCost::add(double bytes) { total_ = std::min(total_ + bytes, limit_ * 2); }

void RenderCost::startPage() {
  total_ = 0;
  verdict_ = ContentVerdict();
  forms_.clear();
  formsInProgress_.clear();
  seen_.clear();
}

std::vector<QPDFObjectHandle> RenderCost::streamsOf(QPDFPageObjectHelper& page) {
  QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
  std::vector<QPDFObjectHandle> streams;
  // No contents, or contents lost with their object, is a blank page;
  // anything else that is no stream holds no drawing a reader can find.
  const auto notContents = [&](QPDFObjectHandle item, const QString& what) {
    if (verdict_.sound()) verdict_ = {ContentVerdict::Fault::NotContents, what, refOf(item)};
  };
  if (contents.isStream()) {
    streams.push_back(contents);
  } else if (contents.isArray()) {
    for (QPDFObjectHandle item : contents.getArrayAsVector()) {
      if (item.isStream())
        streams.push_back(item);
      else if (!item.isNull())
        notContents(item, QStringLiteral("an array holding ") + kindOf(item));
    }
  } else if (!contents.isNull()) {
    notContents(contents, kindOf(contents));
  }
  return streams;
}

double RenderCost::page(QPDFPageObjectHelper& page) {
  startPage();
  QPDFObjectHandle resources = page.getAttribute("/Resources", false);
  const std::vector<QPDFObjectHandle> streams = streamsOf(page);
  if (!streams.empty()) add(content(streams, resources, resources, true));
  if (overLimit()) verdict_ = {ContentVerdict::Fault::TooCostly, TooCostlyToDrawText(limit_), PdfObjectRef{}};
  return total_;
}

// Whether qpdf decodes `stream` by inflating it and nothing else, or not
// at all: the two a worker can do without the file.
namespace {

std::optional<bool> plainOrFlate(QPDFObjectHandle stream) {
  QPDFObjectHandle dict = stream.getDict();
  QPDFObjectHandle parms = dict.getKey("/DecodeParms");
  QPDFObjectHandle filter = dict.getKey("/Filter");
  if (filter.isArray() && filter.getArrayNItems() == 1) filter = filter.getArrayItem(0);
  if (filter.isArray() && filter.getArrayNItems() == 0) filter = QPDFObjectHandle::newNull();
  if (parms.isArray() && parms.getArrayNItems() == 1) parms = parms.getArrayItem(0);
  if (!parms.isNull() && !(parms.isDictionary() && parms.getKeys().empty())) return std::nullopt;
  if (filter.isNull()) return false;
  if (filter.isNameAndEquals("/FlateDecode")) return true;
  return std::nullopt;
}

}  // namespace

ContentReading::ContentReading() = default;
ContentReading::~ContentReading() = default;
ContentReading::ContentReading(ContentReading&&) noexcept = default;
ContentReading& ContentReading::operator=(ContentReading&&) noexcept = default;

ContentReading RenderCost::startReading(QPDFPageObjectHelper& page) {
  ContentReading reading;
  verdict_ = ContentVerdict();
  // Contents of more than this wait in memory whole for a worker, where
  // qpdf reads them a piece at a time: such a page is read alone.
  constexpr long long kMostAhead = 1LL << 20;
  long long held = 0;
  try {
    for (QPDFObjectHandle stream : streamsOf(page)) {
      const std::optional<bool> flate = plainOrFlate(stream);
      QPDFObjectHandle length = stream.getDict().getKey("/Length");
      held += length.isInteger() ? length.getIntValue() : kMostAhead + 1;
      if (!flate || held > kMostAhead) {
        reading.alone = true;
        break;
      }
      reading.flate.push_back(*flate);
      reading.data.push_back(stream.getRawStreamData());
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    reading.alone = true;
  }
  reading.before = verdict_;
  if (reading.alone) reading.data.clear();
  return reading;
}

void RenderCost::lex(ContentReading& reading, double limit) {
  if (reading.alone || reading.data.empty()) return;
  reading.counter = std::make_unique<Counter>(limit, true, true);
  Counter& counter = *reading.counter;
  try {
    for (size_t i = 0; i < reading.data.size() && !counter.spent(); ++i) {
      if (i > 0) counter.gap();
      const Buffer& data = *reading.data[i];
      try {
        if (reading.flate[i]) {
          bool complained = false;
          Pl_Flate inflate("content", &counter, Pl_Flate::a_inflate);
          inflate.setWarnCallback([&complained](char const*, int) { complained = true; });
          inflate.write(data.getBuffer(), data.getSize());
          inflate.finish();
          if (complained) reading.alone = true;
        } else {
          counter.write(data.getBuffer(), data.getSize());
          counter.finish();
        }
      } catch (const BudgetSpent&) {
      }
      if (reading.alone) break;
    }
  } catch (...) {
    // What qpdf says of data that does not decode is the verdict: the page
    // is read alone, on the file's thread.
    reading.alone = true;
  }
  reading.data.clear();
}

std::optional<ContentVerdict> RenderCost::finishReading(QPDFPageObjectHelper& page, ContentReading& reading) {
  if (reading.alone) return std::nullopt;
  startPage();
  verdict_ = reading.before;
  if (reading.counter) {
    if (verdict_.sound()) {
      const QString fault = reading.counter->spent() ? QString() : reading.counter->fault();
      if (!fault.isEmpty()) {
        const std::vector<QPDFObjectHandle> streams = streamsOf(page);
        verdict_ = {ContentVerdict::Fault::Unparsable, fault, refOf(streams.back())};
      }
    }
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    add(drawnAndNamed(*reading.counter, limit_, resources, resources));
  }
  if (overLimit()) verdict_ = {ContentVerdict::Fault::TooCostly, TooCostlyToDrawText(limit_), PdfObjectRef{}};
  return verdict_;
}

double RenderCost::content(const std::vector<QPDFObjectHandle>& streams, QPDFObjectHandle resources,
                           QPDFObjectHandle pageResources, bool judge) {
  const double budget = limit_ - total_;
  Counter counter(budget, true, judge);
  for (size_t i = 0; i < streams.size() && !counter.spent(); ++i) {
    if (i > 0) counter.gap();
    const bool decoded = count(streams[i], counter);
    if (judge && !decoded && !counter.spent() && verdict_.sound())
      verdict_ = {ContentVerdict::Fault::Undecodable, QString(), refOf(streams[i])};
  }
  // Contents read only in part (past the budget) are not judged by their
  // end; a fault met before it is a fault all the same.
  if (judge && verdict_.sound()) {
    const QString fault = counter.spent() ? QString() : counter.fault();
    if (!fault.isEmpty()) verdict_ = {ContentVerdict::Fault::Unparsable, fault, refOf(streams.back())};
  }
  return drawnAndNamed(counter, budget, resources, pageResources);
}

double RenderCost::drawnAndNamed(const Counter& counter, double budget, QPDFObjectHandle resources,
                                 QPDFObjectHandle pageResources) {
  double cost = counter.cost();
  for (const auto& [name, times] : counter.drawn()) {
    if (cost > budget) break;
    QPDFObjectHandle object;
    for (QPDFObjectHandle r : {resources, pageResources}) {
      if (!r.isDictionary()) continue;
      QPDFObjectHandle xobjects = r.getKey("/XObject");
      if (xobjects.isDictionary() && xobjects.hasKey(name)) {
        object = xobjects.getKey(name);
        break;
      }
    }
    if (isStreamOf(object, "/Form")) cost += times * form(object, pageResources);
  }
  // Fonts, colour spaces, patterns, shadings and graphics states the stream
  // names, by the names it uses (a shared resource dictionary may hold far
  // more than one page loads).
  std::vector<QPDFObjectHandle> dictionaries{resources};
  if (!pageResources.isSameObjectAs(resources)) dictionaries.push_back(pageResources);
  for (QPDFObjectHandle& r : dictionaries) {
    if (!r.isDictionary()) continue;
    for (auto& [category, entries] : r.ditems()) {
      if (!entries.isDictionary()) continue;
      // A stream names a few of them, and each of a page's forms looks
      // through the page's whole dictionary too: looked up by the names met.
      if (const std::set<std::string>* named = counter.named()) {
        for (const std::string& name : *named)
          if (entries.hasKey(name)) otherStreams(entries.getKey(name), 1);
      } else {
        for (auto& [name, object] : entries.ditems()) otherStreams(object, 1);
      }
    }
  }
  return cost;
}

double RenderCost::form(QPDFObjectHandle form, QPDFObjectHandle pageResources) {
  const QPDFObjGen og = form.getObjGen();
  if (auto known = forms_.find(og); known != forms_.end()) return known->second;
  if (formsInProgress_.count(og)) return 0;
  formsInProgress_.insert(og);
  QPDFObjectHandle resources = form.getDict().getKey("/Resources");
  if (!resources.isDictionary()) resources = pageResources;
  const double cost = content({form}, resources, pageResources, false);
  formsInProgress_.erase(og);
  forms_[og] = cost;
  return cost;
}

// A resource and every stream it reaches (a font's file, a colour space's
// profile, a pattern's cells), each counted once. Pictures are left out: the
// renderer decodes them scaled to the output. Forms are counted where they
// are drawn.
void RenderCost::otherStreams(QPDFObjectHandle object, int depth) {
  if (depth > 32 || overLimit()) return;
  if (object.isIndirect()) {
    if (seen_.count(object.getObjGen())) return;
    seen_.insert(object.getObjGen());
  }
  if (object.isStream()) {
    if (isStreamOf(object, "/Image") || isStreamOf(object, "/Form")) return;
    const QPDFObjGen og = object.getObjGen();
    if (auto known = streamCosts_.find(og); object.isIndirect() && known != streamCosts_.end()) {
      add(known->second);
    } else {
      Counter counter(limit_ - total_, false);
      count(object, counter);
      add(counter.cost());
      if (object.isIndirect() && !counter.spent()) streamCosts_[og] = counter.cost();
    }
    otherStreams(object.getDict(), depth + 1);
    return;
  }
  if (object.isDictionary()) {
    const bool keep = object.isIndirect();
    if (keep) {
      if (auto known = resourceCosts_.find(object.getObjGen()); known != resourceCosts_.end()) {
        add(known->second);
        return;
      }
    }
    const double before = total_;
    for (auto& [key, value] : object.ditems())
      if (key != "/Parent") otherStreams(value, depth + 1);
    if (keep && !overLimit()) resourceCosts_[object.getObjGen()] = total_ - before;
  } else if (object.isArray()) {
    for (QPDFObjectHandle item : object.getArrayAsVector()) otherStreams(item, depth + 1);
  }
}

}  // namespace pdf
