// A whole verification as KivoVerify runs it: up to the configured number of passes, then
// the totals and closing lines. The way of searching is the one thing the export does not
// choose: a test asks for the plain searches here, to compare their report with the indexes'.
#pragma once

int RunVerification(char* repositoryPath, int repair, const char* title, int endReportFlag,
                    int logToFile, const char* logFileName, unsigned char* hostTableA,
                    unsigned char* hostTableB, bool plainSearches);
