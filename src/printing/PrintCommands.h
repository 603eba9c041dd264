#pragma once

namespace printing {

// Takes over the editor's print and print preview commands, which the
// editor knows only by caption: they find their editor's report link and
// print or preview through it. Registering a second time does nothing.
void registerPrintCommands();

} // namespace printing
