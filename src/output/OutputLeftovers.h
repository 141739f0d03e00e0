#pragma once

#include <QString>
#include <QStringList>

namespace output {

// Clears away from an output folder what runs of this program that were
// ended part-way (killed, or the machine went down) left in it: the folders
// that held the sides of a form, with the sides in them, and the unfinished
// files of the runs' output, each an output file's name followed by "." and
// six letters or digits, for the output names that begin with one of
// `baseNames` (the job's, the first link's). Nothing that a live run, in
// this program or another, still holds is touched, nor any other name.
// Every run into a folder does this first.
void RemoveOutputLeftovers(const QString& folder, const QStringList& baseNames);

}  // namespace output
