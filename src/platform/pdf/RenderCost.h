#pragma once

// What drawing a page will cost the renderer in memory, estimated from the
// page's decoded streams before any of them is handed to it.
//
// The renderer keeps every stream it decodes, and builds an object of a few
// hundred bytes for each path it paints and each string it shows; a form is
// built again wherever it is drawn. A page whose contents inflate to
// gigabytes, or that paints millions of paths, would take that much memory
// before the first pixel. The estimate reads the streams once through a
// small counting lexer that keeps nothing, so it never holds more than a
// buffer of the data itself, and it stops decoding as soon as the page has
// passed the limit. The same reading judges the page's own contents: what
// does not decode, does not read as drawing, or is no content stream at
// all, so that a page is read once for both.

#include <map>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <vector>

#include "platform/pdf/ContentVerdict.h"
#include "platform/pdf/PdfFormat.h"

namespace pdf {

struct ContentReading;

class RenderCost {
 public:
  // Bytes a page may cost the renderer.
  static constexpr double kDefaultLimit = double(kMaxPageContentBytes);

  explicit RenderCost(double limit = kDefaultLimit) : limit_(limit) {}

  // The estimated bytes for drawing `page`; at most a little over the limit,
  // since counting stops there.
  double page(QPDFPageObjectHelper& page);
  // A page read in three steps, so that the decoding and lexing, which are
  // most of the reading, can run on another thread: startReading() and
  // finishReading() on the thread that owns the file, lex() on any.
  // finishReading() gives what page() would have found, or nothing where
  // the page must be read by page() itself (a filter other than Flate, a
  // decoder's complaint, an object qpdf cannot resolve).
  ContentReading startReading(QPDFPageObjectHelper& page);
  static void lex(ContentReading& reading, double limit = kDefaultLimit);
  std::optional<ContentVerdict> finishReading(QPDFPageObjectHelper& page, ContentReading& reading);
  bool overLimit() const { return total_ > limit_; }
  double limit() const { return limit_; }
  // What the last page's own contents were found to be: a page past the
  // limit is TooCostly whatever else was met; otherwise the first fault met
  // in its contents, read in their order as one.
  const ContentVerdict& verdict() const { return verdict_; }

  // How a content stream is lexed; opaque to callers.
  class Counter;

 private:
  // A page's content streams, and what its /Contents holds that is none.
  std::vector<QPDFObjectHandle> streamsOf(QPDFPageObjectHelper& page);
  void startPage();
  // The streams drawn one after the other as one (a page's contents, or a
  // form's one stream); `judge` notes their faults in the verdict.
  double content(const std::vector<QPDFObjectHandle>& streams, QPDFObjectHandle resources,
                 QPDFObjectHandle pageResources, bool judge);
  // What streams read through `counter` within `budget` cost with the forms
  // they draw and the resources they name.
  double drawnAndNamed(const Counter& counter, double budget, QPDFObjectHandle resources,
                       QPDFObjectHandle pageResources);
  double form(QPDFObjectHandle form, QPDFObjectHandle pageResources);
  void otherStreams(QPDFObjectHandle object, int depth);
  void add(double bytes);

  double limit_;
  double total_ = 0;
  ContentVerdict verdict_;
  std::map<QPDFObjGen, double> forms_;    // the cost of one drawing of each form
  std::set<QPDFObjGen> formsInProgress_;  // a form that draws itself is drawn once
  std::set<QPDFObjGen> seen_;
  // The decoded size of each font file, profile and the like fully counted
  // so far: pages that share them are costed without decoding them again.
  std::map<QPDFObjGen, double> streamCosts_;
  // The same of a resource dictionary (a font and what it reaches): the
  // pages of a book share a few fonts, whose dictionaries were walked again
  // for every page.
  std::map<QPDFObjGen, double> resourceCosts_;
};

// One page's contents on their way through RenderCost's three steps: their
// streams' undecoded data, then what lexing them found.
struct ContentReading {
  ContentReading();
  ~ContentReading();
  ContentReading(ContentReading&&) noexcept;
  ContentReading& operator=(ContentReading&&) noexcept;

  std::vector<std::shared_ptr<Buffer>> data;
  std::vector<bool> flate;
  ContentVerdict before;  // what the page's /Contents holds that is no stream
  bool alone = false;     // to be read by RenderCost::page() instead
  std::unique_ptr<RenderCost::Counter> counter;
};

}  // namespace pdf
