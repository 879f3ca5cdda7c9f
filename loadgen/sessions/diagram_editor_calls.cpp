/*
 * Fills the editor table with the design library's functions, in the order of its members.
 */
#include "loadgen/sessions/diagram_editor_calls.h"

const DiagramEditorOperations kHostDiagramEditor = {KivoS_OpenDiagram, hFindWindowById,
                                                     iDirtySymbol, SaveDiagram, CloseDiagram};
