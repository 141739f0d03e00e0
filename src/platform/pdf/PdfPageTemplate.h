#pragma once

// A page of an import file made a template of the output document: a form
// XObject of the page's contents, resources and transparency group, its
// /BBox the chosen box cut to the media box, its /Matrix turning it by the
// page's /Rotate with the box's lower-left corner at 0,0. What the template
// is kept as, and under which handle, is the document's.

#include <QString>
#include <functional>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <utility>
#include <vector>

#include "platform/pdf/PdfTypes.h"

namespace pdf {

class PdfImportSource;

struct PageTemplate {
  QPDFObjectHandle form;
  // The page as shown: the box, turned by the page's /Rotate.
  double width = 0;
  double height = 0;
  bool ownData = false;  // the form's stream data was made here (not read from a file)
};

// How the page's objects reach the output document `out`.
struct TemplateCopying {
  QPDF& out;
  // The document is built inside the source's own objects: they are taken
  // where they lie.
  bool inPlace = false;
  // A document written as its pages end copies with its own copier, and
  // lists in `unwritten` what was made for it, to be emptied once written.
  // Empty: qpdf's copier for the source file, so that fonts shared by pages
  // are copied once.
  std::function<QPDFObjectHandle(QPDFObjectHandle)> copy;
  std::vector<QPDFObjectHandle>* unwritten = nullptr;
  // Content streams already turned into a form, so that a shared one is not
  // reused; kept by the document across its templates.
  std::map<std::pair<int, int>, int>& formStreams;
  // The page's contents are known not to decode whole: the form holds what
  // decodes of them, so that the output carries no data a reader cannot
  // decode (and fail the whole file on) in their place.
  bool decodeContents = false;
};

// Page `pageNumber` (from 1) of `source` as a template built from `box`.
// Throws PdfException, with a message naming the page and the file, for a
// page or box that cannot make one (none defined, empty, larger than a PDF
// page can be, contents that are too large, or that cannot be decoded when
// they were not known not to decode).
PageTemplate ImportPageTemplate(PdfImportSource& source, int pageNumber, int box, const TemplateCopying& copying);

// The decoded contents of a page (from 1) of `file`: its one content stream,
// or its streams one after the other; nothing for contents that are no
// stream. Throws PdfException, naming the page and the file, for contents
// past the bound on a page's contents, and for a stream that cannot be
// decoded unless `partial`, which keeps what decodes of it before its fault.
std::string DecodedPageContents(QPDFObjectHandle contents, int pageNumber, const QString& file, bool partial);

// Why a box of a page (from 1) of the file named `fileName`, already cut to
// the page's media box, cannot be placed: it is empty, or larger than a PDF
// page can be. Empty text when it can. Importing a page as a template asks
// this, and a window that only lists a file's pages asks it to tell the user
// the same when the file is chosen.
QString PageBoxProblem(int box, int pageNumber, const QString& fileName, const PdfRect& cut);

// What is said of a page (from 1) of the file named `fileName` whose size
// is no PDF page's: "Page 2 of "a.pdf" is 144000 x 144000 pt: a PDF page is
// at least 1 pt and at most 14400 pt on a side." The one wording of a page
// too small or too large, wherever it is met.
QString PageSizeSentence(int pageNumber, const QString& fileName, double width, double height);

}  // namespace pdf
