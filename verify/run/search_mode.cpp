/*
 * Keeps one process-wide flag, false at start, behind its getter and setter.
 */
#include "verify/run/search_mode.h"

namespace {

bool plainSearches = false;

}  // namespace

bool PlainSearches() { return plainSearches; }

void UsePlainSearches(bool plain) { plainSearches = plain; }
