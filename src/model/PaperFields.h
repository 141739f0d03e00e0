#pragma once

namespace model {

class BookSettingsModel;

// The two sizes the book settings window edits with a paper-size pop-up and
// a rotate button: the trimmed page and the printing paper.
enum class SizeFields { Page, PrintingPaper };

// A paper chosen in the pop-up: the page takes it as it stands, the
// printing paper always with its long side as width. Written to the model
// and to the book settings, as the fields store what they show.
void TakeChosenPaper(BookSettingsModel& model, SizeFields fields, double width, double height);
// Turns the size by 90 degrees.
void RotateSize(BookSettingsModel& model, SizeFields fields);

}  // namespace model
