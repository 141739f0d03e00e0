/*
 * Supplies the shared page-range dialog with the title and captions for adding pages.
 */
#include "ui/dialogs/ImportPDFWindow.h"

namespace ui {

ImportPDFWindow::ImportPDFWindow(QWidget* parent)
    : PageRangeDialog(QStringLiteral("Add Pages"), QStringLiteral("Add Pages From:"),
                      QStringLiteral("File(s) will be added at the end of current link list"), parent) {}

}  // namespace ui
