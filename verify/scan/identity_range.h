// The store's identity counters and the range of identifiers the scan meets.
#pragma once

#include <cstdint>

#include "frame/host/records.h"
#include "verify/scan/scan_state.h"

struct VerifyPass;

// Highest identity counter the store may reach before it runs out of identifiers.
constexpr std::uint32_t kIdentityCounterLimit = 0x0FFF0000u;

// Reads identity counter `which` of the store; false, after a failure line that fails the
// pass, when it cannot be read (a counter of 0 would turn the identifier checks off).
bool ReadIdentityCounter(VerifyPass& pass, const char* repositoryPath, int which,
                         std::uint32_t* counter);

// Reads both identity counters, reports them, errors for a counter above the limit, and
// starts the range of identifiers seen. A counter that cannot be read fails the pass.
void CheckIdentityCounters(VerifyPass& pass, ScanState& scan);

// True when id is valid against the identity counter: CheckIdRange without the description,
// widening the range of identifiers seen alike.
bool IdInRange(VerifyPass& pass, DdId id, std::uint32_t counter);

// 1 when id is valid against the identity counter, 0 when not. `text` is a buffer of at
// least kReportTextSize bytes holding a description; the reason is appended to it. A valid
// id widens the pass's range of identifiers seen; a counter of 0 validates every id.
int CheckIdRange(VerifyPass& pass, char* text, DdId id, std::uint32_t counter);
