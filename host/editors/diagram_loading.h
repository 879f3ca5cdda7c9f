// Reading a diagram into an editor: its entity and memo, its file, and every symbol that the
// file holds (or, for a diagram without a file, that the store relates to it) with its
// record and memo.
#pragma once

#include "host/editors/diagram_editors.h"

namespace kivohost::editors {

// kDiagramOpened with the editor filled, kDiagramMissing when no diagram has the ddId, or
// kDiagramUnreadable (the store failed, the file cannot be read to its end, or a symbol of
// it is not a symbol of the store).
int LoadDiagram(ControlBlock* cb, DdId ddId, DiagramEditor* editor);

}  // namespace kivohost::editors
