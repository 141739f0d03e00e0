// What the engine gives the layout of its sides: the link list kept from
// side to side of a run, each link file looked for once, and a linked page's
// turn read through the output document.

#include <cmath>

#include "engine/MyDynapdfMBS.h"
#include "services/LinkFileTest.h"

namespace engine {

services::LinkFileTest MyDynapdfMBS::testLinkFile(const QString& stored, const QString& name, double dateModified,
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

std::optional<ArrangedLinks> MyDynapdfMBS::Sources::keptLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet) {
  MyDynapdfMBS& e = owner_;
  // Every side of a run reads the same links, arranged the same way: the
  // list is made for the run's first side and kept for the others.
  const std::shared_ptr<const RunSnapshot> source = e.Run ? e.Run->Request.job : nullptr;
  if (source && source.get() == &job && e.links_.list && e.linksOf_ == source && e.linksOrder_ == pageOrder &&
      e.linksPerSet_ == perSet)
    return e.links_;
  e.linksOf_.reset();
  e.links_ = ArrangedLinks();
  e.thumbnails_.clear();
  return std::nullopt;
}

void MyDynapdfMBS::Sources::keepLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet,
                                      const ArrangedLinks& links) {
  MyDynapdfMBS& e = owner_;
  const std::shared_ptr<const RunSnapshot> source = e.Run ? e.Run->Request.job : nullptr;
  e.links_ = links;
  e.linksOf_ = source && source.get() == &job ? source : nullptr;
  e.linksOrder_ = pageOrder;
  e.linksPerSet_ = perSet;
}

services::LinkFileTest MyDynapdfMBS::Sources::testLinkFile(const QString& stored, const QString& name,
                                                           double dateModified, bool compareDate) {
  return owner_.testLinkFile(stored, name, dateModified, compareDate);
}

qint32 MyDynapdfMBS::Sources::pageTurn(const QString& file, qint32 page) {
  return owner_.LinkedPageRotation(file, page);
}

}  // namespace engine
