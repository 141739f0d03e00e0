#pragma once

// The run's link sources, as the layout of its sides reads them through the
// engine: the links kept from side to side of the run, the link files it
// looked for, the links' thumbnails, and a linked page's turn read through
// the output document while one is open.

#include <QImage>
#include <map>
#include <memory>
#include <tuple>

#include "engine/LayOutSide.h"
#include "services/LinkFileTest.h"

namespace engine {

class PageImporter;

class RunLinkSources : public LayoutSources {
 public:
  explicit RunLinkSources(PageImporter& importer);

  // What the run of the side in hand read of the job: the links are kept
  // for its sides, and its thumbnails read.
  void forRun(std::shared_ptr<const RunSnapshot> job) { job_ = std::move(job); }

  std::optional<ArrangedLinks> keptLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet) override;
  void keepLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet, const ArrangedLinks& links) override;
  // A link's file as found, by its recorded path, name, date and the date
  // check, for the life of the engine.
  services::LinkFileTest testLinkFile(const QString& stored, const QString& name, double dateModified,
                                      bool compareDate) override;
  qint32 pageTurn(const QString& file, qint32 page) override;
  // Kept with the run's links, and gone with them.
  std::optional<LimitProblem> runCheck(const RunSnapshot& job, const QString& key,
                                       const std::function<std::optional<LimitProblem>()>& check) override;

  // The stored thumbnail of a link, from the run's snapshot; a null picture
  // for none. Asked once per link while the side's links are loaded, however
  // many cells show it.
  QImage thumbnail(qint32 linkNumber);
  // The run is over: what was kept for it goes.
  void free();

 private:
  std::shared_ptr<const RunSnapshot> job_;
  PageImporter& importer_;
  std::map<std::tuple<QString, QString, double, bool>, services::LinkFileTest> linkTests_;
  // The link list of the run's sides, and what it was made from, so that
  // later sides of the run keep it.
  ArrangedLinks links_;
  std::shared_ptr<const RunSnapshot> linksOf_;
  qint32 linksOrder_ = -1;
  qint32 linksPerSet_ = -1;
  std::map<qint32, QImage> thumbnails_;
  std::map<QString, std::optional<LimitProblem>> runChecks_;
};

}  // namespace engine
