#include "SignatureFixture.h"
#include "model/BookSettingsLoader.h"
#include "settings/JobDatabaseSchema.h"

using settings::Value;
using namespace sigtest;

namespace {

struct LoadedWindow : JobFixture {};

struct Row {
  const char* key;
  Value stored;  // None: the key is absent
  Value shown;   // what the opened window shows; None: not in the model
  Value after;   // the key after the window's OK wrote it back; None: absent
};

}  // namespace

// Load the book settings as the window opens on them, write them back as its
// OK does: the window's own kinds come back unchanged, a number stored in the
// other kind is shown in the control's and, being the same number, stays as it
// was stored (else a job nothing changed would differ from its document), and
// an absent key stays absent, whatever its control shows.
TEST(BookSettingsLoader, RoundTripThroughTheOpenedWindow) {
  const Row rows[] = {
      {"HorizontalRepeatField", Value(4), Value(4), Value(4)},
      {"VerticalRepeatField", Value(2.0), Value(2), Value(2.0)},  // a whole number stored as a Double
      {"LinksPerFormField", Value(), Value(0), Value()},          // shown as 0, left absent
      {"ImposingStylePopup", Value(1), Value(1), Value(1)},
      {"JobTypePopup", Value(), Value(0), Value()},  // the first item is selected, nothing stored
      {"BindingAxisPopupMenu", Value(1.0), Value(1), Value(1.0)},
      {"PageCropWidthField", Value(420.5), Value(420.5), Value(420.5)},
      {"PageCropHeightField", Value(595), Value(595.0), Value(595)},
      {"PageScaleHorizontalField", Value(100), Value(100.0), Value(100)},
      {"MediaWidthFieldMax", Value(), Value(0.0), Value()},
      {"GripperField", Value("31.2"), Value(31.2), Value(31.2)},
      {"CreepCheckBox", Value(true), Value(true), Value(true)},
      {"TrimOutputPDFCheck", Value(false), Value(false), Value(false)},
      {"SingleCutCheck", Value(), Value(), Value()},  // an absent check box stays absent
      {"MachinePopup", Value("Press 74"), Value("Press 74"), Value("Press 74")},
      {"FoldingSettingsPopupMenu", Value(2), Value(0), Value(2)},  // never kept: a new window starts at 0
      // Keys of no control of the window are not touched.
      {"PaperSizePopupMenu1", Value(3), Value(), Value(3)},
      {"MachinePopupRowTag", Value(7), Value(), Value(7)},
      {"CreepValueEditfield", Value("60 gsm"), Value(), Value("60 gsm")},
  };
  settings::Dictionary stored;
  for (const Row& r : rows)
    if (!r.stored.isNone()) stored.set(QString::fromLatin1(r.key), r.stored);

  const model::BookSettingsModel m = model::LoadBookSettingsModel(stored);
  EXPECT_TRUE(m.WindowOpened);
  EXPECT_EQ(m.controlNames().size(), 45 - 2);  // 44 bound controls and the folding choice, less two absent
  for (const QString& name : m.controlNames()) EXPECT_FALSE(m.differs(name)) << name.toStdString();

  settings::Dictionary written = stored;
  m.storeChangedControls(written);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    const QString key = QString::fromLatin1(r.key);
    EXPECT_EQ(m.hasControl(key), !r.shown.isNone());
    if (!r.shown.isNone()) {
      EXPECT_EQ(m.value(key), r.shown);
      EXPECT_EQ(m.openedValue(key), r.shown);
    }
    EXPECT_EQ(written.hasKey(key), !r.after.isNone());
    if (!r.after.isNone()) {
      EXPECT_EQ(written.value(key), r.after);
    }
  }

  // A second round trip changes nothing more.
  settings::Dictionary again = written;
  model::LoadBookSettingsModel(written).storeChangedControls(again);
  EXPECT_TRUE(again == written);
}

// The page size taken from a linked PDF: the book settings of a new job are
// loaded as the hidden window shows them, the size set, and OK applies them.
// Every other setting is kept as it was.
TEST_F(LoadedWindow, PageSizesAppliedThroughTheLoadedWindowKeepTheOtherSettings) {
  settings::SetDefaultDocumentSettings(*store().SignatureSettings, 18, 20);
  const settings::Dictionary before = *store().SignatureSettings;

  model::BookSettingsModel m = model::LoadBookSettingsModel(before);
  model::SetPageSizes(m, 420, 595);
  FakeView view;
  ASSERT_TRUE(model::OkPressed(m, view));
  EXPECT_TRUE(view.closed);
  EXPECT_TRUE(gaps.calls.filter("Reset?").isEmpty()) << "a page size is no layout change";

  const settings::Dictionary& after = *store().SignatureSettings;
  EXPECT_EQ(after.value("PageCropWidthField").toDouble(), 420);
  EXPECT_EQ(after.value("PageCropHeightField").toDouble(), 595);
  for (int i = 0; i < before.count(); ++i) {
    const QString key = before.keyAt(i);
    if (key.startsWith(QLatin1String("PageCrop"))) continue;
    EXPECT_TRUE(model::sameControlValue(after.value(key), before.valueAt(i))) << key.toStdString();
  }
}
