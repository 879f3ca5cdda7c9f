// What one KivoVerify call asks of every pass it runs; it stays the same for the whole call.
#pragma once

struct RunOptions {
    int repair = 0;                     // the passes repair what they can
    int warningsEnabled = 0;            // warnings are reported and counted
    int logToFile = 0;                  // report lines go to the verification log as well
    const char* logFileName = nullptr;  // the caller's, may be null: the default name
    // The plain linear searches in place of the indexes and per-pass caches that replace them.
    // They stay so that a test can show that both give the same report, line for line; a call
    // through KivoVerify always uses the indexes.
    bool plainSearches = false;
};
