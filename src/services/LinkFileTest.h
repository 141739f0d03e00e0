#pragma once

#include <QString>

namespace services {

// What a page link's file is found to be. The imposition and the link status
// check test a link the same way, so that the status a user is shown is the
// status the output will meet.
struct LinkFileTest {
  enum Kind {
    Present,   // found, unchanged since it was linked
    Modified,  // found, its modification time differs from the recorded one
    Vanished,  // found, then gone before it could be looked at
    Missing,   // found neither at its recorded path nor by its name
  };
  Kind kind = Missing;
  // The file the link leads to, absolute; empty when none was found.
  QString file;
  // The file lies in the Example Resources folder, whose files are never
  // taken for modified: they are installed anew with every version.
  bool example = false;

  bool found() const { return kind == Present || kind == Modified; }
};

// Tests a link by its recorded absolute path, else by its file name through
// the link finder. Without compareDate the file is never taken for modified
// (a batch run's source file is not the one that was linked).
LinkFileTest TestLinkFile(const QString& recordedPath, const QString& name, double dateModified,
                          bool compareDate = true);

// The file lies directly in the Example Resources folder.
bool IsExampleResourceFile(const QString& file);

// What a window's path line says for a link's file: its path, or the
// example's own words for the built-in example, which lives in the program's
// folder rather than anywhere the printer keeps books.
QString DisplayLinkPath(const QString& file);

}  // namespace services
