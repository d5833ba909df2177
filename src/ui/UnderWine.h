// Whether the program runs under wine rather than on Windows itself: there, Qt's own FreeType
// engine draws the text, which wine's GDI leaves invisible in edits.
#pragma once

bool RunningUnderWine();
