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
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <vector>

#include "platform/pdf/ContentVerdict.h"
#include "platform/pdf/PdfFormat.h"

namespace pdf {

class RenderCost {
 public:
  // Bytes a page may cost the renderer.
  static constexpr double kDefaultLimit = double(kMaxPageContentBytes);

  explicit RenderCost(double limit = kDefaultLimit) : limit_(limit) {}

  // The estimated bytes for drawing `page`; at most a little over the limit,
  // since counting stops there.
  double page(QPDFPageObjectHelper& page);
  bool overLimit() const { return total_ > limit_; }
  double limit() const { return limit_; }
  // What the last page's own contents were found to be: a page past the
  // limit is TooCostly whatever else was met; otherwise the first fault met
  // in its contents, read in their order as one.
  const ContentVerdict& verdict() const { return verdict_; }

 private:
  // The streams drawn one after the other as one (a page's contents, or a
  // form's one stream); `judge` notes their faults in the verdict.
  double content(const std::vector<QPDFObjectHandle>& streams, QPDFObjectHandle resources,
                 QPDFObjectHandle pageResources, bool judge);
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

}  // namespace pdf
