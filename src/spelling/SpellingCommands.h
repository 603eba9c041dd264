#pragma once

namespace spelling {

// Registers the editor's spelling command (the full check with its dialog)
// with the editor's command registry; once per program, before windows
// make their commands.
void addSpellingCommands();

} // namespace spelling
