// What the engine gives the layout of its sides: the link list kept from
// side to side of a run, each link file looked for once, the links'
// thumbnails, and a linked page's turn read through the output document.

#include "engine/RunLinkSources.h"

#include <cmath>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "engine/PageImporter.h"

namespace engine {

RunLinkSources::RunLinkSources(PageImporter& importer) : importer_(importer) {}

services::LinkFileTest RunLinkSources::testLinkFile(const QString& stored, const QString& name, double dateModified,
                                                    bool compareDate) {
  // Every side of a run reads every link: each file is looked for once per
  // engine, which a one-file run keeps from its first side to its last.
  // A date that is not a number cannot be ordered as a key: looked up afresh.
  if (std::isnan(dateModified)) return services::TestLinkFile(stored, name, dateModified, compareDate);
  const auto key = std::make_tuple(stored, name, dateModified, compareDate);
  auto it = linkTests_.find(key);
  if (it == linkTests_.end())
    it = linkTests_.emplace(key, services::TestLinkFile(stored, name, dateModified, compareDate)).first;
  return it->second;
}

std::optional<ArrangedLinks> RunLinkSources::keptLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet) {
  // Every side of a run reads the same links, arranged the same way: the
  // list is made for the run's first side and kept for the others.
  const std::shared_ptr<const RunSnapshot>& source = job_;
  if (source && source.get() == &job && links_.list && linksOf_ == source && linksOrder_ == pageOrder &&
      linksPerSet_ == perSet)
    return links_;
  linksOf_.reset();
  links_ = ArrangedLinks();
  thumbnails_.clear();
  runChecks_.clear();
  return std::nullopt;
}

void RunLinkSources::keepLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet, const ArrangedLinks& links) {
  const std::shared_ptr<const RunSnapshot>& source = job_;
  links_ = links;
  linksOf_ = source && source.get() == &job ? source : nullptr;
  linksOrder_ = pageOrder;
  linksPerSet_ = perSet;
}

std::optional<LimitProblem> RunLinkSources::runCheck(const RunSnapshot& job, const QString& key,
                                                     const std::function<std::optional<LimitProblem>()>& check) {
  // Only for the run whose links are kept: its snapshot is held, so no
  // other run's can be met at the same address.
  if (!linksOf_ || linksOf_.get() != &job || !links_.list) return check();
  auto it = runChecks_.find(key);
  if (it == runChecks_.end()) it = runChecks_.emplace(key, check()).first;
  return it->second;
}

qint32 RunLinkSources::pageTurn(const QString& file, qint32 page) { return importer_.LinkedPageRotation(file, page); }

QImage RunLinkSources::thumbnail(qint32 linkNumber) {
  if (linkNumber < 1) return QImage();
  try {
    auto known = thumbnails_.find(linkNumber);
    if (known != thumbnails_.end()) return known->second;
    if (!job_) throw base::NilObjectException("a side without what the run read of the job");
    const std::shared_ptr<const LinkThumbnails>& stored = job_->thumbnails;
    const QImage picture = stored ? stored->thumbnail(linkNumber) : QImage();
    thumbnails_[linkNumber] = picture;
    return picture;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return QImage();
  }
}

void RunLinkSources::free() {
  links_ = ArrangedLinks();
  linksOf_.reset();
  runChecks_.clear();
  linkTests_.clear();
}

}  // namespace engine
