/*
 * Supplies the page-range dialog with the wording for inserting, puts the focus in its from field
 * and writes the chosen row number into the caption.
 */
#include "ui/dialogs/InsertPDFWindow.h"

namespace ui {

InsertPDFWindow::InsertPDFWindow(QWidget* parent)
    : PageRangeDialog(QStringLiteral("Insert Pages"), QStringLiteral("From Page:"),
                      QStringLiteral("File(s) will be inserted after Link Number "), parent) {
  FromTextField()->setFocus();
}

void InsertPDFWindow::setInsertPlace(int selectedRow) {
  LinkStaticText()->setText(QStringLiteral("File(s) will be inserted after Link Number (") +
                            QString::number(selectedRow) + QStringLiteral(")."));
}

}  // namespace ui
