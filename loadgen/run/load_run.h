// One load run and everything it keeps: its settings, its state, its statistics and figures,
// its pools, its sessions' slots, and the operations it serves them with. Every part of load
// generation is handed the run (or the part of it that it needs) by its caller; a test makes a
// run of its own and gives it the sessions or the diagram editor it needs.
#pragma once

#include "loadgen/output/statistics_sets.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/run/pools.h"
#include "loadgen/run/run_figures.h"
#include "loadgen/run/session_operations.h"
#include "loadgen/run/session_table.h"
#include "loadgen/sessions/diagram_editor_calls.h"
#include "loadgen/settings/load_gen_settings.h"

struct LoadRun {
    LoadGenSettingsRecord settings;
    LoadGenRunState state;
    StatisticsSets stats;
    RunFigures figures;
    RunPools pools;
    SessionTable sessions{};
    SessionOperationsTable operations = kSimulatedSessions;
    DiagramEditorOperations diagramEditor = kHostDiagramEditor;
};
