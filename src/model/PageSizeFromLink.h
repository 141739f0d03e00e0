#pragma once

#include <QSizeF>
#include <optional>

namespace model {

// The size of the page that the job's first linked, non-blank page link
// shows: its file found at the recorded path or by its name through the link
// finder, the page's trim box (or the next box the PDF has). Later links are
// never looked at. None when there is no such link, its file cannot be found
// or read, or the size is zero either way.
std::optional<QSizeF> PageSizeFromFirstLink();
// Whether the job's link table has any row at all; False when it cannot be
// read either.
bool JobHasLinkRows();

}  // namespace model
