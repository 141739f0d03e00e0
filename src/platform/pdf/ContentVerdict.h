#pragma once

// What reading a page's contents through found: whether they decode, read
// as drawing and stay within what a renderer can hold. A page whose
// contents fail one of these still opens and is taken as it is; every
// route that takes or writes it tells the user in the words below, so
// that a page which prints in part or not at all is named before it
// reaches the press.

#include <QString>

#include "platform/pdf/PdfError.h"

namespace pdf {

struct ContentVerdict {
  enum class Fault : unsigned char {
    None,
    // /Contents is a number, a name or another object that holds no drawing.
    NotContents,
    // A content stream's data cannot be decoded through its filters.
    Undecodable,
    // The decoded contents do not read as PDF drawing: a stray ")", a string
    // or array never closed, a hex string holding what is no digit.
    Unparsable,
    // Drawing the page would take more memory than any real page does.
    TooCostly,
  };
  Fault fault = Fault::None;
  // What was met and where, in the user's words ("an unexpected \")\" at byte
  // 21", "a number"; for a page too costly, the renderer's sentence with its
  // limit); empty where the fault says it all.
  QString detail;
  // The content stream the fault was met in, where it was one.
  PdfObjectRef stream;

  bool sound() const { return fault == Fault::None; }
};

// The one sentence said of a page (from 1) of the file named `fileName`
// whose contents have `verdict`'s fault, naming the page and the file;
// empty for sound contents.
QString ContentProblemText(const ContentVerdict& verdict, int page, const QString& fileName);

// Why a page cannot be rendered within `limitBytes`: the renderer's words,
// which every route that meets such a page gives.
QString TooCostlyToDrawText(double limitBytes);

}  // namespace pdf
