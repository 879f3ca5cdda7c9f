// The host's diagram editor as the diagram sessions reach it. It holds the design library's
// own calls; a test puts calls of its own in their place to make the editor answer as it
// needs (a diagram locked by someone else, an editor that lost its window).
#pragma once

#include "frame/host/kivo_design.h"

struct DiagramEditorOperations {
    decltype(&KivoS_OpenDiagram) open;
    decltype(&hFindWindowById) findWindow;
    decltype(&iDirtySymbol) dirtySymbol;
    decltype(&SaveDiagram) save;
    decltype(&CloseDiagram) close;
};

extern DiagramEditorOperations DiagramEditorCalls;
// The design library's calls, which DiagramEditorCalls holds unless a test replaced them.
extern const DiagramEditorOperations kHostDiagramEditor;
