#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "engine/RecordingSheetDevice.h"

namespace pdf {
class PdfDocument;
}

namespace engine {

// Mark artwork (registration mark, side-lay marks, company info bar, folding
// cross, a user's colour bar) imported as templates into one output
// document. Each file and page is imported once while the cache lives; the
// cache belongs to one output document, so a new document needs a new cache
// (a handle of one document means nothing in another).
//
// The key is the file's absolute path as given plus the page number, compared
// with case: two files whose names differ only in case are two files.
// A failed import is reported once and remembered as failed: it is neither
// handed out as a handle nor tried again.
// The size in points of page 1 of a mark artwork PDF, its media box as an
// import places it, without an output document; read once per file while
// the program runs. False when the file cannot be read.
bool MarkArtworkSize(const QString& file, double& width, double& height);

// Page 1 of a mark artwork PDF as a placement shows it when its pages are
// rendered: the media box, as the import places it. Nothing for no file.
std::optional<PageSource> ArtworkSource(const QString& file);

class MarkTemplateCache {
 public:
  struct Entry {
    int handle = -1;
    double width = 0;
    double height = 0;
  };

  // The template of page `page` of `file`, importing it on first use; -1
  // with width and height untouched when the file is absent or fails.
  int ImportResourcePDFAsTemplate(pdf::PdfDocument& pdf, const QString& file, int page, double& width, double& height);

  // Marks of one part the document holds as a shared form, by the calls
  // that drew them: a later sheet whose part draws the same calls places
  // that form instead of drawing the calls into it again. The form's handle
  // (-1 for marks that print nothing), or nothing for calls not seen yet.
  std::optional<int> sharedForm(int part, const std::vector<DeviceCall>& calls) const;
  void keepSharedForm(int part, const std::vector<DeviceCall>& calls, int handle);

  void clear();
  int importCount() const { return imports_; }

 private:
  struct SharedForm {
    int part;
    std::vector<DeviceCall> calls;
    int handle;
  };
  std::vector<SharedForm> sharedForms_;
  QHash<QString, Entry> entries_;
  QSet<QString> failed_;
  int imports_ = 0;
};

}  // namespace engine
