#pragma once

// The body of an executable of this project, in place of main().
//
// Every executable starts in the one main() of src/entry/ProgramMain.cpp: it
// runs programMain() and, once everything programMain() made is gone (the
// application object, the windows, the program's state), frees what the PDF
// layer still holds, its release thread's documents and its store's parsed
// files, while qpdf's statics and the allocator still stand. Freed later,
// by the statics' own destructors, they would run into what is already torn
// down. CMake makes every executable with qb_add_program(), which links that
// main() in, and refuses one made any other way.
int programMain(int argc, char** argv);
