// One verification pass: the entity scan, then the relationship phase.
#pragma once

// Returns -1 when the pass failed, else its error count. endReportFlag is not used by a
// pass; it is taken for the caller's symmetry with KivoVerify.
int RunVerificationPass(char* repositoryPath, int repair, const char* title, int endReportFlag,
                        int logToFile, const char* logFileName, int passIndex);
