// A diagram editor that the tests control, in place of the host's: which diagrams are locked,
// what field 11 (the minor type) reads, and what closing gives. Linked into a test program,
// its calls take the place of the host library's.
#pragma once

#include <map>
#include <set>
#include <string>

#include "frame/host/records.h"

namespace fakeeditor {

struct EditorState {
    std::set<DdId> locked;                   // KivoS_OpenDiagram gives 1 for these
    std::map<DdId, std::string> minorTexts;  // field 11 of each diagram; "4" when not listed
    int fieldError = 0;                      // what GetDiagramField gives
    int closeError = 0;                      // what CloseDiagram gives; 0 closes
    std::set<DdId> open;                     // diagrams opened and not closed
};

EditorState& Editor();
void ResetEditor();

}  // namespace fakeeditor
