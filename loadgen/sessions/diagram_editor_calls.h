// The host's diagram editor as the diagram sessions reach it. A run holds the design library's
// own calls; a test gives its run calls of its own to make the editor answer as it needs (a
// diagram locked by someone else, an editor that lost its window).
#pragma once

#include "frame/host/kivo_design.h"

struct DiagramEditorOperations {
    decltype(&KivoS_OpenDiagram) open;
    decltype(&hFindWindowById) findWindow;
    decltype(&iDirtySymbol) dirtySymbol;
    decltype(&SaveDiagram) save;
    decltype(&CloseDiagram) close;
};

// The design library's calls, which a run holds unless a test gave it others.
extern const DiagramEditorOperations kHostDiagramEditor;
