// The module's verification entry, as the host calls it.
#pragma once

#include "frame/host/kivo_types.h"

// Sizes of the two host tables that a verification sets to 1s for its duration.
constexpr int kHostTableASize = 20020;
constexpr int kHostTableBSize = 2700;

// Verifies the encyclopedia that the host has open, and repairs it when `repair` is
// non-zero. repositoryPath is writable: a directory store's path may come back with the
// separator appended. Returns -1 when the last pass failed or no pass ran, else the error
// count of the last pass.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoVerify(char* repositoryPath, int repair,
                                                   const char* title, int endReportFlag,
                                                   int logToFile, const char* logFileName,
                                                   unsigned char* hostTableA,
                                                   unsigned char* hostTableB);
