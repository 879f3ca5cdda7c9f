// The verification log: a text file in the encyclopedia that receives every report line
// while the caller of KivoVerify asks for it. Lines are only ever appended.
#pragma once

// Appends one line and CR LF; the file is opened (or created) and closed for every line.
// A file that cannot be opened or positioned, or a name of one of the store's own files,
// loses the line silently: the report window has shown it already.
void AppendVerifyLog(const char* line);
