// File names for exported files. The name comes from the medium, so it is
// made safe before it becomes a path: the file lands in the export folder
// and nowhere else, on every platform the program runs on.
#pragma once
#include <string>

namespace zxft {

// The character that stands in for anything a file name may not hold.
inline constexpr char kSafeNameReplacement = '_';

// name without path separators ('/' and '\'), colons (drive letters and
// alternate streams), the wildcards and redirections ? * " < > | (the '?'
// of the import among them) and control bytes (below 0x20 and 0x7F), each
// replaced by '_'; "." and ".." become "_" and "__"; a name that Windows
// takes for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, and
// COM and LPT with the superscript digits 1 to 3 of the ANSI code page, with
// or without an extension, in any case) gets a leading '_'. Every other
// byte stays, so an ordinary name comes out unchanged. The export always
// adds an extension, so a trailing dot or space of name never ends the
// file's name, where Windows would drop it.
std::string SafeFileName(const std::string& name);

}  // namespace zxft
