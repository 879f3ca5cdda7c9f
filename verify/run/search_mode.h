// Which lookups the verification uses: the indexes and per-pass caches, or the plain linear
// searches that they replace. The plain searches stay so that a test can show that both give
// the same report, line for line; a verification always runs with the indexes.
#pragma once

// Whether the plain linear searches are in use (false unless a test asked for them).
bool PlainSearches();
// Switches between the plain searches (true) and the indexes (false).
void UsePlainSearches(bool plain);
