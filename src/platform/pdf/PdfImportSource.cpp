#include "platform/pdf/PdfImportSource.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFExc.hh>

#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfFileInput.h"
#include "platform/pdf/ContentReadAhead.h"
#include "platform/pdf/RenderCost.h"

namespace pdf {

namespace {

// More pages than any book holds; a /Count above it is not believed.
constexpr long long kMaxTreeCount = 1ll << 24;

bool isName(QPDFObjectHandle value, const char* name) { return value.isName() && value.getName() == name; }

// The pages under a kid of a page tree node: 1 for a page, the /Count of an
// inner node; -1 for anything the descent cannot trust (a missing or direct
// kid, a node that is neither, a /Count that is no count).
long long pagesUnder(QPDFObjectHandle kid) {
  if (!kid.isIndirect() || !kid.isDictionary()) return -1;
  QPDFObjectHandle type = kid.getKey("/Type");
  if (isName(type, "/Page")) return kid.hasKey("/Kids") ? -1 : 1;
  if (!isName(type, "/Pages") || !kid.getKey("/Kids").isArray()) return -1;
  QPDFObjectHandle count = kid.getKey("/Count");
  if (!count.isInteger()) return -1;
  const long long n = count.getIntValue();
  return n >= 0 && n <= kMaxTreeCount ? n : -1;
}

}  // namespace

QString PageTreeLoopText(const QString& fileName) {
  return QStringLiteral("The PDF file \"%1\" is damaged and cannot be read: its page tree leads back into itself.")
      .arg(fileName);
}

PdfImportSource::PdfImportSource(int id, const QString& path, const QString& password, bool keepOpen)
    : id_(id), path_(path), password_(password), keepOpen_(keepOpen), pdf_(std::make_shared<QPDF>()) {
  const QString name = QFileInfo(path).fileName();
  QFile probe(path);
  if (!probe.exists())
    throw PdfException(ErrorKind::File, QStringLiteral("The file \"%1\" does not exist.").arg(path),
                       codes::kFileFailure);
  if (!probe.open(QIODevice::ReadOnly))
    throw PdfException(ErrorKind::File,
                       QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, probe.errorString()),
                       codes::kFileFailure);
  // Cheap check before qpdf tries to reconstruct something that never was a PDF.
  const QByteArray head = probe.read(1024);
  probe.close();
  if (!head.contains("%PDF-"))
    throw PdfException(ErrorKind::File, QStringLiteral("\"%1\" is not a PDF file.").arg(name), codes::kFileFailure);

  stamp_ = FileStamp::of(path);
  parse();
  if (pages_.empty())
    throw PdfException(ErrorKind::File, QStringLiteral("The PDF file \"%1\" has no pages.").arg(name),
                       codes::kFileFailure);
  for (const QPDFExc& w : pdf_->getWarnings()) repairs_.push_back(w.getMessageDetail());
  const std::string version = pdf_->getPDFVersion();
  if (version.size() >= 3 && version[0] == '1' && version[1] == '.')
    minorVersion_ = std::atoi(version.c_str() + 2);
  else if (!version.empty() && version[0] >= '2')
    minorVersion_ = 10 * (version[0] - '0');
}

PdfImportSource::~PdfImportSource() = default;

ContentVerdict PdfImportSource::readContents(int pageNumber, const std::function<bool(int)>& judged) {
  QPDFPageObjectHelper helper(page(pageNumber));
  if (!cost_) cost_ = std::make_unique<RenderCost>();
  if (!ahead_) ahead_ = std::make_unique<ContentReadAhead>();
  if (judged_.size() < size_t(pageCount())) judged_.resize(size_t(pageCount()), false);
  readAhead(pageNumber, judged);
  std::optional<ContentVerdict> found;
  if (const auto met = aheadWarnings_.find(pageNumber); met != aheadWarnings_.end()) {
    for (const QPDFExc& w : met->second) pdf_->warn(w);
    aheadWarnings_.erase(met);
  }
  if (std::optional<ContentReading> reading = ahead_->take(pageNumber)) found = cost_->finishReading(helper, *reading);
  if (!found) {
    // A page past the limit is read only so far: what the decoder says of
    // a stream left unfinished is no damage of the file, and is not left
    // for the caller to tell as one. What qpdf had to mend on the way is.
    std::vector<QPDFExc> before = pdf_->getWarnings();
    cost_->page(helper);
    found = cost_->verdict();
    if (found->fault == ContentVerdict::Fault::TooCostly) pdf_->getWarnings();
    const std::vector<QPDFExc> met = pdf_->getWarnings();
    for (const QPDFExc& w : before) pdf_->warn(w);
    for (const QPDFExc& w : met) pdf_->warn(w);
  }
  judged_[size_t(pageNumber - 1)] = true;
  return *found;
}

void PdfImportSource::readAhead(int pageNumber, const std::function<bool(int)>& judged) {
  // Started again once half the pages ahead are taken, so that a run
  // seldom waits for a worker and a batch is worth its threads.
  constexpr int kAhead = 32;
  const auto wanted = [&](int n) {
    return !ahead_->has(n) && !judged_[size_t(n - 1)] && !(judged && judged(n));
  };
  std::vector<int> missing;
  const int last = std::min(pageCount(), pageNumber + kAhead);
  for (int n = pageNumber; n <= last; ++n)
    if (wanted(n)) missing.push_back(n);
  if (missing.empty() || (missing.front() != pageNumber && int(missing.size()) < kAhead / 2)) return;
  std::vector<std::pair<int, ContentReading>> readings;
  // What qpdf mends while taking a page's data is that page's, told when
  // the page is taken, not with the page asked for now.
  const std::vector<QPDFExc> before = pdf_->getWarnings();
  // The undecoded data waits in memory for its worker: a few pages whose
  // contents are megabytes (a scan's, a bomb's) fill a batch alone.
  constexpr size_t kAheadBytes = size_t(4) << 20;
  size_t held = 0;
  for (int n : missing) {
    if (held > kAheadBytes) break;
    try {
      QPDFPageObjectHelper helper(page(n));
      readings.emplace_back(n, cost_->startReading(helper));
      for (const std::shared_ptr<Buffer>& data : readings.back().second.data) held += data->getSize();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // A page the tree cannot give is not read ahead; asked for, it fails
      // as it does alone.
    }
    std::vector<QPDFExc> met = pdf_->getWarnings();
    if (!met.empty()) aheadWarnings_[n] = std::move(met);
  }
  for (const QPDFExc& w : before) pdf_->warn(w);
  ahead_->start(std::move(readings));
}

std::shared_ptr<QPDF> PdfImportSource::reparse() {
  // Another file under the name numbers its objects its own way.
  if (FileStamp::of(path_) != stamp_)
    throw PdfException(
        ErrorKind::File,
        QStringLiteral("The PDF file \"%1\" changed while it was read.").arg(QFileInfo(path_).fileName()),
        codes::kFileFailure);
  std::shared_ptr<QPDF> old = std::move(pdf_);
  std::vector<QPDFObjectHandle> oldPages = std::move(pages_);
  const QPDFObjectHandle oldCatalog = catalog_;
  const bool walked = walked_;
  const bool pushed = inheritedPushed_;
  std::map<QPDFObjGen, NodeKids> oldNodes = std::move(nodes_);
  const QString oldFault = treeFault_, oldCountFault = countFault_;
  try {
    pdf_ = std::make_shared<QPDF>();
    pages_.clear();
    // The same bytes give the same tree: what was found of its nodes holds
    // for the new parse, whose objects go by the same numbers. Checked
    // again, the root's kids of a flat tree would read every page of the
    // book back in, those already copied too, which is what reading anew
    // is meant to let go of.
    nodes_ = oldNodes;
    walked_ = false;
    inheritedPushed_ = false;
    parse();
    // The same file read the same way: a tree walked whole before is
    // walked whole again, and gives the pages it gave.
    if (walked && !walked_) walkWholeTree();
    if (pages_.size() != oldPages.size())
      throw PdfException(
          ErrorKind::File,
          QStringLiteral("The PDF file \"%1\" changed while it was read.").arg(QFileInfo(path_).fileName()),
          codes::kFileFailure);
    pdf_->getWarnings();
  } catch (...) {
    // Left as it was: the parse in hand still serves.
    pdf_ = std::move(old);
    pages_ = std::move(oldPages);
    catalog_ = oldCatalog;
    walked_ = walked;
    inheritedPushed_ = pushed;
    nodes_ = std::move(oldNodes);
    treeFault_ = oldFault;
    countFault_ = oldCountFault;
    throw;
  }
  return old;
}

void PdfImportSource::parse() {
  const QString name = QFileInfo(path_).fileName();
  pdf_->setSuppressWarnings(true);
  const std::string file = QFile::encodeName(path_).toStdString();
  const std::string pw = password_.toStdString();
  try {
    std::shared_ptr<InputSource> input;
    if (keepOpen_)
      input = std::make_shared<BlockFileInput>(file);
    else
      input = std::make_shared<ClosedFileInputSource>(file.c_str());
    pdf_->processInputSource(input, pw.empty() ? nullptr : pw.c_str());
    catalog_ = pdf_->getRoot();
    // Walking every page of a long book in object streams resolves most of
    // its objects and takes a second; a side needs a few pages. The tree is
    // descended to those where it holds together, and walked whole with
    // qpdf's repair where it does not.
    QPDFObjectHandle root = catalog_.getKey("/Pages");
    const NodeKids* top = root.isIndirect() && root.isDictionary() ? &kidsOf(root) : nullptr;
    if (top && top->holds && top->count >= 1)
      pages_.resize(size_t(top->count));
    else
      walkWholeTree();
  } catch (QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password)
      throw PdfException(
          ErrorKind::File,
          QStringLiteral("The PDF file \"%1\" is password protected and cannot be opened without its password.")
              .arg(name),
          codes::kPasswordRequired);
    throw PdfException(ErrorKind::File,
                       QStringLiteral("The PDF file \"%1\" is damaged and cannot be read: %2")
                           .arg(name, QString::fromStdString(e.getMessageDetail())),
                       codes::kFileFailure);
  } catch (std::bad_alloc&) {
    throw;
  } catch (PdfException&) {
    throw;
  } catch (std::exception& e) {
    throw PdfException(ErrorKind::File,
                       QStringLiteral("The PDF file \"%1\" cannot be read: %2").arg(name, QString::fromUtf8(e.what())),
                       codes::kFileFailure);
  }
}

QPDFObjectHandle PdfImportSource::page(int page) const {
  if (!treeFault_.isEmpty()) throw PdfException(ErrorKind::File, treeFault_, codes::kFileFailure);
  // A page the root counted and the repaired tree does not hold.
  if (page > pageCount() && !countFault_.isEmpty())
    throw PdfException(ErrorKind::File, countFault_, codes::kFileFailure);
  if (page < 1 || page > pageCount())
    throw PdfException(ErrorKind::Value,
                       QStringLiteral("Page %1 does not exist in \"%2\" (%3 pages).")
                           .arg(page)
                           .arg(QFileInfo(path_).fileName())
                           .arg(pageCount()),
                       codes::kBadArgument);
  QPDFObjectHandle& slot = pages_[size_t(page - 1)];
  if (slot.isInitialized()) return slot;
  QPDFObjectHandle found = descend(page - 1);
  if (found.isInitialized()) {
    slot = found;
    return found;
  }
  const size_t counted = pages_.size();
  walkWholeTree();
  // The pages were numbered by the root's count until now: the pages the
  // repaired tree holds are read from it, with a note, and one it counted
  // but does not hold is told as the damage it is.
  if (pages_.size() != counted) {
    countFault_ = QStringLiteral("The PDF file \"%1\" is damaged: its page tree counts %2 pages but holds %3.")
                      .arg(QFileInfo(path_).fileName())
                      .arg(counted)
                      .arg(pages_.size());
    repairs_.push_back(countFault_.toStdString());
  }
  return this->page(page);
}

const PdfImportSource::NodeKids& PdfImportSource::kidsOf(QPDFObjectHandle node) const {
  auto [at, made] = nodes_.try_emplace(node.getObjGen());
  NodeKids& k = at->second;
  if (!made) return k;
  QPDFObjectHandle count = node.getKey("/Count");
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!count.isInteger() || !kids.isArray()) return k;
  long long sum = 0;
  k.kids.reserve(size_t(kids.getArrayNItems()));
  k.before.reserve(size_t(kids.getArrayNItems()));
  for (QPDFObjectHandle kid : kids.aitems()) {
    const long long n = pagesUnder(kid);
    if (n < 0 || sum + n > kMaxTreeCount) {
      k.kids.clear();
      k.before.clear();
      return k;
    }
    k.kids.push_back(kid.getObjGen());
    k.before.push_back(sum);
    sum += n;
  }
  // Kids that do not add up to their node's count mean some page number
  // of the tree is not where the counts put it.
  k.holds = sum == count.getIntValue();
  k.count = sum;
  if (!k.holds) {
    k.kids.clear();
    k.before.clear();
  }
  return k;
}

QPDFObjectHandle PdfImportSource::descend(long long index) const {
  QPDFObjectHandle node = QPDFObjectHandle(catalog_).getKey("/Pages");
  std::vector<QPDFObjGen> path{node.getObjGen()};
  for (int depth = 0; depth < kMaxPageTreeDepth; ++depth) {
    const NodeKids& k = kidsOf(node);
    if (!k.holds || index < 0 || index >= k.count) return {};
    // The last kid with fewer pages before it than the index; kids of no
    // pages are passed over.
    const size_t at = size_t(std::upper_bound(k.before.begin(), k.before.end(), index) - k.before.begin()) - 1;
    if (std::find(path.begin(), path.end(), k.kids[at]) != path.end()) return {};  // a loop
    QPDFObjectHandle chosen = pdf_->getObject(k.kids[at]);
    if (isName(chosen.getKey("/Type"), "/Page")) return chosen;
    path.push_back(chosen.getObjGen());
    index -= k.before[at];
    node = chosen;
  }
  return {};
}

void PdfImportSource::walkWholeTree() const {
  if (walked_) return;
  const QString name = QFileInfo(path_).fileName();
  std::vector<QPDFObjectHandle> all;
  try {
    all = pdf_->getAllPages();
  } catch (QPDFExc& e) {
    // qpdf's walk gives up on a loop with words of its own.
    const std::string detail = e.getMessageDetail();
    const QString fault = e.getErrorCode() == qpdf_e_pages && detail.find("Loop detected") != std::string::npos
                              ? PageTreeLoopText(name)
                              : QStringLiteral("The PDF file \"%1\" is damaged and cannot be read: %2")
                                    .arg(name, QString::fromStdString(detail));
    // Met on a lookup, the file opened already: every later page is told
    // the same, without walking the broken tree again.
    if (!pages_.empty()) treeFault_ = fault;
    throw PdfException(ErrorKind::File, fault, codes::kFileFailure);
  }
  const bool looked = !pages_.empty();
  pages_ = std::move(all);
  walked_ = true;
  // Warnings of the open are taken by the constructor; these are the walk's.
  if (looked)
    for (const QPDFExc& w : pdf_->getWarnings()) repairs_.push_back(w.getMessageDetail());
}

}  // namespace pdf
