#pragma once
// The program's current printer: chosen in the printer set-up of the main window and used by
// every print that does not name a printer of its own.

class QPrinter;

namespace DMForm {

QPrinter &CurrentPrinter();

} // namespace DMForm
