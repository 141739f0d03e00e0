#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace controls {

// The pictures of the program's own resources, by name without ".png": the
// first read that finds the file keeps the picture; a missing file gives a
// null picture and is tried again next time. The shadow pieces come with
// their grey turned into opacity (white clear, black opaque).
class ResourcePictures {
 public:
  static QImage picture(const QString& name);
  // The same by the resource's whole file name ("GraySpaceIcon.bmp",
  // "link_Status Icon_Yellow.png"), for pictures that are not PNG files.
  static QImage pictureFile(const QString& fileName);
  // A picture drawn into a mask of its own, by whole file names: the mask's
  // black shows the picture, its white lets the backdrop through. Kept once
  // both are read; without its mask the picture comes plain and the mask is
  // looked for again next time.
  static QImage maskedPictureFile(const QString& fileName, const QString& maskFileName);
  // The folder the pictures are read from: $QB_RESOURCE_DIR when set, else
  // share/quirebind beside the program's bin folder.
  static QString folder();
  // Forgets the kept pictures (tests point the folder elsewhere).
  static void clear();

  // A grey picture made a picture with a mask of itself.
  static QImage greyToMasked(const QImage& grey);
};

}  // namespace controls
