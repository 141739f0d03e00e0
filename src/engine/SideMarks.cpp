#include "engine/SideMarks.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "engine/PdfSheetDevice.h"
#include "engine/PictureSheetDevice.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SideRequest.h"
#include "platform/pdf/PdfDocument.h"
#include "services/CompanyInfoPdf.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"

namespace engine {

namespace {

QString resourceFile(const QString& name) {
  settings::Store* store = settings::Store::currentOrNull();
  const QString folder = store ? store->projectFiles.resourceFolder() : settings::ProjectFiles::defaultResourceFolder();
  return QDir(folder).filePath(name);
}

// The installed file when installation found one, else the resource folder's.
QString markFile(const QString& installed, const QString& name) {
  if (!installed.isEmpty() && QFileInfo(installed).isFile()) return installed;
  settings::Store* store = settings::Store::currentOrNull();
  if (store && !store->folders.MarksFolder.isEmpty()) {
    const QString inMarks = QDir(store->folders.MarksFolder).filePath(name);
    if (QFileInfo(inMarks).isFile()) return inMarks;
  }
  return resourceFile(name);
}

QImage resourcePicture(const QString& name) {
  settings::Store* store = settings::Store::currentOrNull();
  const QByteArray bytes = store ? store->projectFiles.file(name) : QByteArray();
  QImage picture;
  if (!bytes.isEmpty()) picture.loadFromData(bytes);
  if (picture.isNull()) picture.load(resourceFile(name));
  return picture;
}

}  // namespace

MarkSettings MarkSettings::FromPreferences() {
  using settings::GetGlobalPreference;
  MarkSettings s;
  s.CropMarkOffset = GetGlobalPreference(QStringLiteral("CropMarkOffsetField")).toDouble();
  s.CropMarklength = GetGlobalPreference(QStringLiteral("CropMarklengthField")).toDouble();
  s.CropMarklineWidth = GetGlobalPreference(QStringLiteral("CropMarklineWidthField")).toDouble();
  s.FoldingMarkOffset = GetGlobalPreference(QStringLiteral("FoldingMarkOffsetField")).toDouble();
  s.FoldingMarklength = GetGlobalPreference(QStringLiteral("FoldingMarklengthField")).toDouble();
  s.FoldingMarklineWidth = GetGlobalPreference(QStringLiteral("FoldingMarklineWidthField")).toDouble();
  s.ColorbarOffset = GetGlobalPreference(QStringLiteral("ColorbarOffsetField")).toDouble();
  const settings::Value collatingWidth = GetGlobalPreference(QStringLiteral("CollattingMarkWidthField"));
  s.CollatingMarkWidthField = collatingWidth.toDouble();
  if (collatingWidth.toText().trimmed().isEmpty())
    s.CollatingMarkWidth = 8.5039370078832;
  else
    s.CollatingMarkWidth = collatingWidth.toDouble();
  s.CollatingMarkHeight = GetGlobalPreference(QStringLiteral("DoSmallCollatteCheckBox")).toBool() ? 15 : 30;
  s.SlugFontName = GetGlobalPreference(QStringLiteral("SlugFontNameMenu")).toText();
  if (s.SlugFontName.isEmpty()) s.SlugFontName = settings::DefaultFontName();
  if (!settings::DefaultFontName().isEmpty()) s.LabelFontName = settings::DefaultFontName();
  s.SlugFontSize = std::max(6.0, GetGlobalPreference(QStringLiteral("SlugTextSizeField")).toDouble());
  s.ColorMode = GetGlobalPreference(QStringLiteral("Colormodepopupmenu")).toInt();
  s.SwatchColorType = GetGlobalPreference(QStringLiteral("SwatchTypePopupMenu")).toInt();
  s.DoSmallColorBarCheckBox = GetGlobalPreference(QStringLiteral("DoSmallColorBarCheckBox")).toBool();
  s.DoCropMarkCheckBox = GetGlobalPreference(QStringLiteral("DoCropMarkCheckBox")).toBool();
  s.DoRegisterMarkCheckBox = GetGlobalPreference(QStringLiteral("DoRegisterMarkCheckBox")).toBool();
  s.NoCornerMarksCheckBox = GetGlobalPreference(QStringLiteral("NoCornerMarksCheckBox")).toBool();
  s.DoNotShowAppInfoCheckBox = GetGlobalPreference(QStringLiteral("DoNotShowAppInfoCheckBox")).toBool();
  s.DoSlugCheckBox = GetGlobalPreference(QStringLiteral("DoSlugCheckBox")).toBool();
  s.SlugPositionPopupMenu = GetGlobalPreference(QStringLiteral("SlugPositionPopupMenu")).toInt();
  s.JobSluglineField = GetGlobalPreference(QStringLiteral("JobSluglineField")).toText();
  s.DoCompanyInfoBarCheckBox = GetGlobalPreference(QStringLiteral("DoCompanyInfoBarCheckBox")).toBool();
  // A path that came with a job from elsewhere is placed only once the user
  // has taken it on this computer.
  s.CompanyInfoImagePathfield =
      services::CompanyInfoPdfForMarks(GetGlobalPreference(QStringLiteral("CompanyInfoImagePathfield")).toText(),
                                       GetGlobalPreference(services::CompanyInfoPdfComputerKey()).toText());
  s.LayMarkCheckBox = GetGlobalPreference(QStringLiteral("LayMarkCheckBox")).toBool();
  s.FoldingEnabled = GetGlobalPreference(QStringLiteral("DoFoldingMarkCheckBox")).toBool();
  s.DoCollattingMarkCheckBox = GetGlobalPreference(QStringLiteral("DoCollattingMarkCheckBox")).toBool();
  s.DonotAddSeparationCheck = GetGlobalPreference(QStringLiteral("DonotAddSeparationCheck")).toBool();
  s.ColorBarMenuListIndex = GetGlobalPreference(QStringLiteral("ColorBarMenuListIndex")).toInt();
  // The job's opening resolved the chosen bar inside the user's colour bar folder.
  if (const base::JobState* state = base::JobState::currentOrNull()) s.CustomColorBarFile = state->CustomColorBarFile;
  return s;
}

MarkArtwork MarkArtwork::FromResources() {
  MarkArtwork a;
  settings::Store* store = settings::Store::currentOrNull();
  const settings::MarkFiles installed = store ? store->marks : settings::MarkFiles{};
  a.RegistrationMarkFile = markFile(installed.RegistrationMarkFile, QStringLiteral("RegistrationMarkPDF.pdf"));
  a.FoldingMarksFile = markFile(installed.FoldingMarksFile, QStringLiteral("FoldingMarksPDF.pdf"));
  a.CompanyInfoBarFile = markFile(installed.CompanyInfoBarFile, QStringLiteral("CompanyInfoBar.pdf"));
  a.SideLayLFile = markFile(installed.SideLayLFile, QStringLiteral("SideLayLPDF.pdf"));
  a.SideLayRFile = markFile(installed.SideLayRFile, QStringLiteral("SideLayRPDF.pdf"));
  a.RegistrationMarkimage = resourcePicture(QStringLiteral("RegistrationMarkimage.png"));
  a.FoldingMarkImage = resourcePicture(QStringLiteral("FoldingMarkImage.png"));
  a.SideLayImageL = resourcePicture(QStringLiteral("SideLayImageL.png"));
  a.SideLayImageR = resourcePicture(QStringLiteral("SideLayImageR.png"));
  return a;
}

void SideMarks::startSide(bool newDocument) {
  // Emptied in place: the engine may share the list with the preview.
  if (EditableMarkList)
    EditableMarkList->Marks.clear();
  else
    EditableMarkList = std::make_shared<DataObjectListMiscClass>();
  MySeparationslist = SeparationsListClass{};
  if (newDocument) templates->clear();
  TotalSwatchWidth = 0;
  TotalSwatchCount = 0;
  SwatchX = 0;
  SwatchY = 0;
  ElapsedSwatchCount = 0;
  slugEndKnown_ = false;
}

bool SideMarks::drawMarks(SheetPart part, const std::function<void(SheetDevice&)>& draw, bool hiddenWithMarks) {
  // Each part is recorded into a list whose room is kept for the thread from
  // one part and sheet to the next: the colour bar records hundreds of calls
  // a sheet, and growing a new list for them cost more than drawing them.
  thread_local RecordingSheetDevice kept;
  thread_local bool keptInUse = false;
  RecordingSheetDevice own;
  const bool useKept = !keptInUse;
  RecordingSheetDevice& marks = useKept ? kept : own;
  struct Release {
    bool active;
    ~Release() {
      if (active) keptInUse = false;
    }
  } release{useKept};
  if (useKept) keptInUse = true;
  marks.clear();
  marks.setState(DeviceState{});
  marks.setTag(SheetTag(part));
  draw(marks);
  bool drawn = true;
  if (pdf) {
    // The slug line names the sheet and the collating marks step along the
    // spines: those two differ from sheet to sheet.
    const bool alike = shareForms && part != SheetPart::Slugline && part != SheetPart::CollatingMark;
    const std::optional<int> known = alike ? templates->sharedForm(int(part), marks.calls()) : std::nullopt;
    if (known) {
      drawn = *known < 0 || pdf->PlaceSharedForm(*known);
    } else {
      const bool shared = alike && pdf->BeginSharedForm();
      PdfSheetDevice page(*pdf, RegistrationColorHandle);
      drawn = marks.replay(page);
      int handle = -1;
      if (shared) drawn = pdf->EndSharedForm(&handle) && drawn;
      if (shared && drawn) templates->keepSharedForm(int(part), marks.calls(), handle);
    }
  }
  if (preview && (showMarks || !hiddenWithMarks)) {
    PictureSheetDevice picture(*preview, PictureSheetDevice::sheetTransform(sheet.PlateHeight, 1));
    marks.replay(picture);
    // What the preview shows it can pick, by the regions the marks named.
    const QString kind = MarkKindOf(part);
    if (!kind.isEmpty())
      for (const DeviceCall& call : marks.calls()) {
        if (call.kind != DeviceCall::Kind::Region) continue;
        const PreviewRect r = ToPreviewRect(call.rect, sheet.PlateHeight);
        MakeEditableObject(EditableMarkList.get(), r.X, r.Y, r.W, r.H, kind);
      }
  }
  // The recording is what the preview shows: marks hidden there are not in
  // it. The press page above took them all the same.
  if (recording && (showMarks || !hiddenWithMarks)) recording->append(marks);
  return drawn;
}

Ink SideMarks::markInk() const { return settings.ColorMode == 2 ? Ink::gray(0) : Ink::registration(255); }

Ink SideMarks::paperInk() const {
  if (settings.ColorMode == 1) return Ink::cmyk(0, 0, 0, 0);
  if (settings.ColorMode == 2) return Ink::gray(255);
  return Ink::registration(0);
}

CollatingPage GetCollattingPageDetails(const QVector<CollatingCellRow>& front, const QVector<CollatingCellRow>& back,
                                       int signaturePerFormPopup, int previousRotation) {
  CollatingPage result;
  result.CollatingMarkPageRotation = previousRotation;
  auto scan = [&result](const QVector<CollatingCellRow>& rows) {
    for (const CollatingCellRow& row : rows) {
      if (row.SymbolicPageNumber <= 0) continue;
      result.CollatingMarkPageNumber = std::min(result.CollatingMarkPageNumber, row.SymbolicPageNumber);
      if (result.CollatingMarkPageNumber == row.SymbolicPageNumber)
        result.CollatingMarkPageRotation = row.PageRotationAnglePopup;
    }
  };
  scan(front);
  if (signaturePerFormPopup == 1) scan(back);
  return result;
}

}  // namespace engine
