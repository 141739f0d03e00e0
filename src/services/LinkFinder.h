#pragma once

#include <QString>
#include <optional>

namespace services {

// A linked file that is not at its stored path, looked up by its name: in the
// open job's document folder, its "PDF Links" and "Links" subfolders, then
// (unless skipExampleFolder) the "Example Resources" folder. Answers, found or
// not, are cached in the job state; a cached file that has gone is dropped and
// looked up again. Only a bare file name is looked up: a name from a job that
// carries a folder separator or "..", or is empty, is never found, so a job
// cannot point the program at files outside those folders.
std::optional<QString> FindLinkedPDFFile(const QString& name, bool skipExampleFolder);

// The name is a plain file name, without folders.
bool IsBareFileName(const QString& name);

}  // namespace services
