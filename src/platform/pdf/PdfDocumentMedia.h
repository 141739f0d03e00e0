#pragma once

// What a PdfDocument keeps for its text and images, one of each per output
// document.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <qpdf/QPDFObjectHandle.hh>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/pdf/FontCodePage.h"
#include "platform/pdf/FontLocator.h"
#include "platform/pdf/FontResource.h"

namespace pdf {

struct PdfTextState {
  FontLocator locator;
  // One embedded font per face file and index, whatever size it is set at.
  std::map<std::pair<QString, int>, std::unique_ptr<FontResource>> fonts;
  std::vector<FontResource*> handles;  // font handle -> font
  // (family, bold, italic) as asked -> handle, so that setting the same font
  // again costs no lookup.
  std::map<std::tuple<QString, bool, bool>, int> byRequest;
  int current = -1;
  double size = 12;
  FontCodePage codePage = FontCodePage::Unicode;
  int drawMode = 0;
  QStringList substitutions;
};

struct PdfImageState {
  // (absolute path, index, size, modification time) -> handle
  std::map<QString, int> byFile;
  std::vector<QPDFObjectHandle> images;  // handle -> image XObject
};

}  // namespace pdf
