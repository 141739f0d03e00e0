#pragma once

// The link status service's result, which the status window shows.
namespace services {
struct LinkStatusReport;
}

namespace base {

// The link status window (created on first use, unseen unless shown). The
// check itself is the link status service's: the window shows its rows.
class LinkStatusHooks {
 public:
  virtual ~LinkStatusHooks() = default;
  virtual void setVisible(bool visible) { (void)visible; }
  virtual void setOpenedWhileOpen(bool value) { (void)value; }
  // Shows the rows of the report modally; a report that is not Loaded shows
  // the window without rows.
  virtual void showModal(const services::LinkStatusReport& report) { (void)report; }
  virtual void close() {}
};

}  // namespace base
