#pragma once

// The engine's output document: the PDF document a run writes (a document of
// the PDF layer, reached through document()), set up for each side, given
// its page boxes and summary, and written out or dropped unwritten. Its
// errors go to the engine's message sink.

#include <memory>

#include "engine/EngineMessages.h"
#include "engine/EngineSide.h"
#include "engine/LayOutSide.h"
#include "engine/MarkTemplates.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

class OutputDocumentWriter {
 public:
  OutputDocumentWriter(EngineSide& side, EngineMessages& sink);

  pdf::PdfDocument& document() { return doc_; }
  const pdf::PdfDocument& document() const { return doc_; }

  // The document's modes for the run: its sources kept from file to file,
  // where its files are saved, and its memory mode when it is first made.
  void prepare(ImpositionRun& run);
  // Names the side's own file (a run with a file per side) into the side's
  // result.
  void NameOutputPDFFile();
  // A new document, or a new page of the run's one document; false (the side
  // failed) when it cannot be made.
  bool CreateNewPDF();
  // The page's producer text, when the document is new, and its
  // registration separation.
  void setUpPage();
  // Opens the run's output file for the document; false (the side failed)
  // when it cannot be written.
  bool OpenRunOutputFile();
  // Gives the page the layout's boxes, hands the side's result its rulers
  // and summary, and ends or writes the document; false when the side has
  // failed.
  bool FinishPage(const SideLayout& layout);
  // Writes the document; false when it could not be written.
  bool ClosePDFFile();
  // Drops an unwritten document; nothing when none is open.
  void abandon();
  // Drops the open document unwritten, so that no half of the side's file is
  // left, and marks the side failed.
  void fail();
  // Releases the document.
  void free();

  // The "All" separation of the document's page.
  qint32 registration() const { return registration_; }
  // Mark artwork imported into the document, kept while the document lives
  // so that a one-file output imports each artwork once.
  const std::shared_ptr<MarkTemplateCache>& markTemplates() const { return markTemplates_; }

 private:
  void flatten();

  EngineSide& side_;
  EngineMessages& sink_;
  qint32 registration_ = 0;
  std::shared_ptr<MarkTemplateCache> markTemplates_ = std::make_shared<MarkTemplateCache>();

  // The document sends its errors to the sink; while the sink is quiet they
  // go to the log only.
  class Document : public pdf::PdfDocument {
   public:
    explicit Document(EngineMessages& sink) : sink_(sink) {}
    void onError(const pdf::PdfError& error) override {
      if (!sink_.quiet()) pdf::PdfDocument::onError(error);
      sink_.onError(error);
    }

   private:
    EngineMessages& sink_;
  };
  // Last, so that it goes first: what its end reports finds the writer whole.
  Document doc_{sink_};
};

}  // namespace engine
