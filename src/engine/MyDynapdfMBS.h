#pragma once

// The program's PDF engine: it holds the PDF document it writes (a document
// of the PDF layer, reached through document()) and the caches of one
// imposition run, and has the methods that load a side's links and page
// cells, import its pages for the side's drawing and set up and finish its
// output document. What a side is drawn from is handed to the drawing as
// values; what it draws onto is the side's targets.
//
// Errors that the PDF layer reports, and the messages of failed checked
// calls, are collected (see messages()) instead of being shown from inside a
// library call: DoImpose hands them to the run, and the program shows each
// once on the GUI thread. A fatal error fails the side.

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/DataObjectListClass.h"
#include "engine/DataObjectListMiscClass.h"
#include "engine/ImpositionRun.h"
#include "engine/LinkListClass.h"
#include "engine/MarkTemplates.h"
#include "engine/PlacePDFData.h"
#include "engine/LayOutSide.h"
#include "engine/SidePainting.h"
#include "platform/pdf/PdfDocument.h"
#include "services/LinkFileTest.h"

namespace engine {

class MyDynapdfMBS;
bool ImposeSide(MyDynapdfMBS& engine, ImpositionRun& run);
bool SetBasicValues(MyDynapdfMBS& engine, ImpositionRun& run);

// A key of the template cache: a source file and a page in it.
struct TemplateKey {
  QString path;
  qint32 page = 0;
  qint32 box = 0;
  bool operator<(const TemplateKey& o) const { return std::tie(path, page, box) < std::tie(o.path, o.page, o.box); }
};

class MyDynapdfMBS : public ImpositionEngineDocument, public PagePlacer {
 public:
  // The memory mode is set from the run's output options when its first
  // output document is made.
  MyDynapdfMBS();
  ~MyDynapdfMBS() override;

  // ImpositionEngineDocument ---------------------------------------------------
  // Imposes the side through ImposeSide and hands back what it gave; not
  // imposed when the side failed (its errors are in run.Messages and
  // run.SideFailed is set).
  SideResult DoImpose(ImpositionRun& run) override;
  // Drops an unwritten output document; nothing when none is open.
  void AbandonFile() override;
  // Releases the document and the run state.
  void FreePDF() override;
  // The imposition core's work on this engine: engine::ImposeSide. Tests of
  // the engine's own steps override it to drive them without a whole side.
  virtual bool ImposeSide(ImpositionRun& run);

  // Errors and checked calls ---------------------------------------------------
  // The output document. Its errors come to onError.
  pdf::PdfDocument& document() { return doc_; }
  const pdf::PdfDocument& document() const { return doc_; }
  // The PDF layer's errors, turned into the user's messages by their kind.
  void onError(const pdf::PdfError& error);
  // The error handler as the library's event: the kind flags of `type`
  // choose the message. Always 0 (the library goes on).
  int Event_Error(int errorCode, const QString& text, int type);
  // Record `message` when the call failed (false, or below 0) and the error
  // handler has not already said why: one message for one fault. Return
  // whether the call succeeded, so that essential steps can stop the side.
  bool callBool(bool result, const QString& message);
  bool callInt(int result, const QString& message);
  // Records a message for the user (shown once per run).
  void record(const QString& message, const QString& explanation = QString(),
              SideResult::Kind kind = SideResult::Kind::Error);
  // Messages collected since the engine was made or last taken.
  const QList<ImpositionRun::Message>& messages() const { return messages_; }
  QList<ImpositionRun::Message> takeMessages();

  // Utilities -----------------------------------------------------------------
  // The stored thumbnail of a link, from the run's snapshot; a null picture
  // for none. Asked once per link while the side's links are loaded, however
  // many cells show it.
  QImage LoadpreviewFromDatabase(qint32 linkNumber);
  // The screen colour of a packed CMYK ink colour at a tint.
  static QColor CMYK_Color_from_Integer(std::uint32_t packed, qint32 tint);
  void FlattenPDFFiles();

  // What the layout of a side reads through the engine: the links kept from
  // side to side of the run, the link files it looked for, and a linked
  // page's turn read through the output document while one is open.
  LayoutSources& layoutSources() { return sources_; }

  // Templates and blank pages --------------------------------------------------
  // The blank pages of the run at the layout's page size.
  void CreateBlankPDFs(const SideLayout& layout);
  // The cell's page, or the blank page it stands for, as a template of the
  // output document: imported once per side.
  qint32 ImportPageAsTemplate(const PlacePDFData& cell);
  // The quarter turn a viewer gives a linked page by its /Rotate (0, 90, 180
  // or 270); 0 for a file that cannot be read, whose placement then reports
  // why.
  qint32 LinkedPageRotation(const QString& file, qint32 page);
  void DrawBleedMarks() {}

  // PagePlacer: the output document's part in placing a page. A page that
  // cannot be imported or placed fails the side.
  qint32 importPage(const PlacePDFData& cell) override;
  void pagePlaced(bool placed) override;
  QImage thumbnail(qint32 linkNumber) override;
  // Where the side in hand is drawn: the output document while the run
  // writes, `picture` (the side's preview picture) while it draws one, the
  // side's drawing.
  SideTargets targets(const ImpositionRun& run, QImage* picture);

  // Output document -------------------------------------------------------------
  void NameOutputPDFFile();
  bool CreateNewPDF();
  // Opens the run's output file for the document; false (the side failed)
  // when it cannot be written.
  bool OpenRunOutputFile();
  // Gives the page the layout's boxes, hands the run the side's rulers and
  // summary, and ends or writes the document; false when the side has failed.
  bool FinishPage(const SideLayout& layout);
  // Writes the document; false when it could not be written.
  bool ClosePDFFile();

  // What the side in hand has given so far, handed back by DoImpose; tests
  // of the engine's own steps read and set it directly.
  SideResult& side() { return side_; }

  // The run this engine works for; set by DoImpose (tests set it directly).
  ImpositionRun* Run = nullptr;
  // What the run read of the job, and the side in hand. Without a snapshot
  // there is nothing to impose from: job() throws, and DoImpose fails the
  // side with a message, instead of reading the store behind the caller.
  const RunSnapshot& job();
  const SideRequest& request();
  // The signature being imposed, 1 when none is set: the page-to-link
  // arithmetic and the counts of pages before this signature must agree on it.
  qint32 ImposedSignatureNumber();
  bool writePDF() const { return Run && Run->Request.writesPdf(); }
  bool drawPreview() const { return Run && Run->Request.preview(); }
  bool oneFile() const { return Run && Run->Request.oneFile(); }

 private:
  // The side's routine and its set-up work on the side's state below.
  friend bool engine::ImposeSide(MyDynapdfMBS& engine, ImpositionRun& run);
  friend bool engine::SetBasicValues(MyDynapdfMBS& engine, ImpositionRun& run);

  // The side failed: links, gaps or cells could not be loaded, a page could
  // not be imported or placed, or the output could not be written.
  bool sideFailed_ = false;
  // A fatal error happened: the side fails and the run stops.
  bool fatal_ = false;
  // What the side in hand has given so far; DoImpose hands it back.
  SideResult side_;
  // The side being drawn, handed back with the side when it is imposed.
  std::shared_ptr<SideDrawing> drawing_;
  // The "All" separation of the output document.
  qint32 registration_ = 0;
  // Templates imported into the output document during the side.
  std::map<TemplateKey, qint32> templates_;
  // Mark artwork imported into the output document, kept while the document
  // lives so that a one-file output imports each artwork once.
  std::shared_ptr<MarkTemplateCache> markTemplates_ = std::make_shared<MarkTemplateCache>();
  // The run's blank pages: for a page left blank by the user, and for one
  // without a link.
  QString blank_;
  QString blankUser_;

  qint32 cachedImport(const TemplateKey& key, bool flagsFirst, bool secondFlags);
  bool writeBlankPDF(const QString& file, double width, double height);
  void deleteBlankFiles();
  double blankWidth_ = 0;
  double blankHeight_ = 0;
  // Drops the open document unwritten and removes the side's output file
  // when a half of it could be there; marks the side failed.
  void failOutput();

  // A link's file as found, by its recorded path, name, date and the date
  // check, for the life of the engine.
  services::LinkFileTest testLinkFile(const QString& stored, const QString& name, double dateModified,
                                      bool compareDate);
  std::map<std::tuple<QString, QString, double, bool>, services::LinkFileTest> linkTests_;
  // The link list of the run's sides, and what it was made from, so that
  // later sides of the run keep it.
  ArrangedLinks links_;
  std::shared_ptr<const RunSnapshot> linksOf_;
  qint32 linksOrder_ = -1;
  qint32 linksPerSet_ = -1;
  SideRequest ownRequest_;
  QList<ImpositionRun::Message> messages_;
  // The error handler has told why the call under way failed.
  bool failureExplained_ = false;
  std::map<qint32, QImage> thumbnails_;
  // While set, a failure of the document goes to the log only: a question
  // whose failure the side meets again, and reports, when it imports.
  bool quietErrors_ = false;

  class Sources : public LayoutSources {
   public:
    explicit Sources(MyDynapdfMBS& owner) : owner_(owner) {}
    std::optional<ArrangedLinks> keptLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet) override;
    void keepLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet, const ArrangedLinks& links) override;
    services::LinkFileTest testLinkFile(const QString& stored, const QString& name, double dateModified,
                                        bool compareDate) override;
    qint32 pageTurn(const QString& file, qint32 page) override;

   private:
    MyDynapdfMBS& owner_;
  };
  Sources sources_{*this};

  // The document sends its errors to the engine that holds it.
  class Document : public pdf::PdfDocument {
   public:
    explicit Document(MyDynapdfMBS& owner) : owner_(owner) {}
    void onError(const pdf::PdfError& error) override { owner_.onError(error); }

   private:
    MyDynapdfMBS& owner_;
  };
  // Last, so that it goes first: what its end reports finds the engine whole.
  Document doc_{*this};
};

}  // namespace engine
