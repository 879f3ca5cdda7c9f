// The host's entry for starting a load run on the encyclopedia it has open.
#pragma once

#include <cstdint>

#include "frame/host/kivo_types.h"
#include "frame/host/records.h"
#include "frame/host/win32.h"

// The identifier of the run's one-second timer on the host's window.
inline constexpr UINT kLoadTimerId = 7;

// Prepares a run and sets its timer: reads the settings, opens the outputs, writes the
// header, scans the store into the pools under its lock, draws the schedule and writes the
// statistics header row. Returns 1 when the timer is set. Called while a run is running, it
// stops that run instead and returns 0. A run still waiting at its start gate is released
// before the new one is prepared. A start that fails (a run name that cannot name a file, a
// log folder that is a file, a run log or statistics file that cannot be opened, the store
// not locked within LockWait, not opened or not read) reports why, keeps nothing it took and
// returns 0.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoLoadGeneration(HWND window,
                                                          const DefinitionTypeEntry* typeTable,
                                                          std::uint32_t reserved,
                                                          ControlBlock* controlBlock,
                                                          const char* runName);
