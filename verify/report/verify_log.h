// The verification log: a text file in the encyclopedia that receives every report line
// while the caller of KivoVerify asks for it. Lines are only ever appended.
#pragma once

// Appends one line and CR LF to the log of that name (null or empty: the string table's);
// the file is opened (or created) and closed for every line.
// A file that cannot be opened or positioned, or a name of one of the store's own files,
// loses the line silently: the report window has shown it already.
void AppendVerifyLog(const char* logFileName, const char* line);
