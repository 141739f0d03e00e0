#pragma once

// The engine's output document: the PDF document a run writes (a document of
// the PDF layer, reached through document()), set up for each side, given
// its page boxes and summary, and written out or dropped unwritten. Its
// errors go to the engine's message sink.

#include <memory>

#include "engine/EngineMessages.h"
#include "engine/ImpositionRun.h"
#include "engine/LayOutSide.h"
#include "engine/MarkTemplates.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

// What ending the side's page gave: whether the side is still whole, and
// what the side hands back of its sheet.
struct FinishedPage {
  // The page ended, or its document was written; false when the side failed.
  bool ok = false;
  // The run's one document would lack the side: nothing more of the run may
  // be imposed.
  bool stopsRun = false;
  SheetRulers rulers;
  // The job summary, row by row (a preview's side).
  QStringList infoLabels;
  QStringList infoValues;
};

class OutputDocumentWriter {
 public:
  explicit OutputDocumentWriter(EngineMessages& sink);

  pdf::PdfDocument& document() { return doc_; }
  const pdf::PdfDocument& document() const { return doc_; }

  // The side the document is written for, from the run's request and what
  // the run read of the job, kept until the next; and the document's modes
  // for the run: its sources kept from file to file, where its files are
  // saved, and its memory mode when it is first made.
  void prepare(const ImpositionRun& run);
  // The side's own file (a run with a file per side), named from the job
  // into the request's folder; empty for a one-file run, whose document the
  // output command names, and when the side cannot be named.
  QString NameOutputPDFFile() const;
  // A new document, or a new page of the run's one document; false (the side
  // failed, and its document is dropped) when it cannot be made.
  bool CreateNewPDF();
  // The page's producer text, when the document is new, and its
  // registration separation.
  void setUpPage();
  // Opens the file the side's document is written to: the run's one
  // document, or `ownFile`, the side's own as NameOutputPDFFile named it;
  // false (the side failed, and its document is dropped) when it cannot be
  // written.
  bool OpenRunOutputFile(const QString& ownFile);
  // Gives the page the layout's boxes and ends or writes the document, and
  // hands back the side's rulers (their scale to `picture`, the preview's)
  // and summary. A side that `failed` before its page ended is not written:
  // its document is dropped.
  FinishedPage FinishPage(const SideLayout& layout, const QString& ownFile, bool failed,
                          const QImage& picture = QImage());
  // Writes the document; false (it is dropped) when it could not be
  // written. Nothing to write is no failure.
  bool ClosePDFFile();
  // Drops an unwritten document, so that no half of the side's file is
  // left; nothing when none is open.
  void abandon();
  // Releases the document.
  void free();

  // The "All" separation of the document's page.
  qint32 registration() const { return registration_; }
  // Mark artwork imported into the document, kept while the document lives
  // so that a one-file output imports each artwork once.
  const std::shared_ptr<MarkTemplateCache>& markTemplates() const { return markTemplates_; }

 private:
  void flatten();

  // The side being written, read only; what the run read of the job.
  const ImpositionRun* run_ = nullptr;
  const RunSnapshot& job() const;
  bool writesPdf() const { return run_ && run_->Request.writesPdf(); }
  bool oneFile() const { return run_ && run_->Request.oneFile(); }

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
