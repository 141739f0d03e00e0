#pragma once

#include <optional>
#include <tuple>

namespace model {

// The paper factor of a creep paper type: 0 "Art Gloss", 1 "Art Matt",
// 2 "Offset"; 0 for any other index.
double CreepPaperFactor(int paperType);
// The single creep value in points for a paper weight (g/m²) and type: four
// sheets' worth of the paper's thickness. None for a negative weight, which
// would give negative creep.
std::optional<double> CalculateCreepValue(int paperWeight, int paperType);

// The creep set-up as the window edits it, over the creep keys of
// SignatureSettings. Switches and pop-ups are stored as they change, like
// their controls; the start page and paper weight only by close(); the
// single creep value whenever it changes.
class CreepSetupModel {
 public:
  // Reads every key; the start page is shown as at least 1 and the paper
  // weight as at least 80. Then computes the single creep value unless it
  // is a custom one, storing nothing.
  void open();

  bool creepOn() const { return creepOn_; }
  int startPage() const { return startPage_; }
  int sectionIndex() const { return sectionIndex_; }
  int creepMethod() const { return creepMethod_; }
  bool exaggeratedPreview() const { return exaggerated_; }
  bool custom() const { return custom_; }
  int paperWeight() const { return paperWeight_; }
  int paperType() const { return paperType_; }
  double singleCreepValue() const { return singleValue_; }

  // A control set to the value it shows changes nothing (the window sets
  // them as it fills them).
  void setCreepOn(bool on);
  void setStartPage(int page) { startPage_ = page; }
  void setSectionIndex(int index);
  void setCreepMethod(int method);
  void setExaggeratedPreview(bool on);
  void setCustom(bool on);
  void setPaperWeight(int weight);
  void setPaperType(int type);
  // A typed single creep value (points); taken only while custom is on.
  void setSingleCreepValue(double points);

  // Recomputes the single creep value from paper weight and type. False, the
  // value unchanged, when it is a custom one or the weight is refused.
  bool CalculateCreep();

  // What the window enables.
  bool singleValueEnabled() const { return custom_; }
  bool paperControlsEnabled() const { return !custom_; }
  bool groupsEnabled() const { return creepOn_; }
  // Only saddle stitching counts pages through the whole book.
  bool startPageEnabled() const { return bindingMethod_ == 0; }

  // "Close": stores start page, sections, exaggerated preview, paper weight
  // and single creep value; the value the window's field holds when given.
  // Nothing when every value is as the window opened with it.
  void close(std::optional<double> fieldSingleValue = std::nullopt);

 private:
  void storeSingleValue();
  std::tuple<bool, int, int, int, bool, bool, int, int, double> shown() const;
  std::tuple<bool, int, int, int, bool, bool, int, int, double> shownAtOpen_;
  bool opened_ = false;
  bool creepOn_ = false;
  int startPage_ = 1;
  int sectionIndex_ = 0;
  int creepMethod_ = 0;
  bool exaggerated_ = false;
  bool custom_ = false;
  int paperWeight_ = 80;
  int paperType_ = 0;
  double singleValue_ = 0.0;
  int bindingMethod_ = 0;
};

}  // namespace model
