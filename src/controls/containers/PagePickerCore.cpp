/*
 * Decides whether a requested page can be shown, has it rendered, and works out the arrow states
 * and field text from the page last accepted.
 */
#include "controls/containers/PagePickerCore.h"

#include "settings/SettingsValue.h"

namespace controls {

PagePickerCore::Loaded PagePickerCore::LoadImages(int page, QSize target) {
  Loaded result;
  if (PDFFile.isEmpty() || !renderer_.exists(PDFFile) || page < MinimumPage || page > MaximumPage) return result;
  result.shown = true;
  result.page = page;
  result.picture = renderer_.render(PDFFile, page, target);
  current_.store(page);
  return result;
}

PagePickerCore::Behaviours PagePickerCore::SetControlBehaviours() const {
  Behaviours b;
  const int current = CurrentPage();
  b.left = current > MinimumPage;
  b.right = current < MaximumPage;
  b.text = QString::number(current) + QStringLiteral(" of ") + QString::number(MaximumPage);
  return b;
}

int PagePickerCore::typedTarget(const QString& text) {
  const double n = settings::leadingNumber(text);
  // A number such as 0.5 passes the test but truncates to 0, so it is raised to page 1.
  return n > 0 ? std::max(1, settings::truncateToInt(n)) : 1;
}

}  // namespace controls
