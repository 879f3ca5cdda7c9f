// A process that saves a diagram over and over, for tests of what a save killed at any point
// leaves behind: `diagram_save_child ENCY DIAGRAM COUNT` attaches the directory store ENCY
// and COUNT times opens the diagram, marks every symbol and its memo changed, saves and
// closes it. Exit status 0 when every save succeeded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/host/kivo_design.h"
#include "host/store/encyclopedia.h"

namespace {

int SaveOnce(DdId diagram) {
    if (KivoS_OpenDiagram(diagram, 0, 0) != kDiagramOpened) return 2;
    KivoWindow window = hFindWindowById(diagram);
    const int symbols = iDirtySymbol(&window, 0, 0);
    for (int n = 1; n <= symbols; ++n) iDirtySymbol(&window, n, 1);
    DdId saved = 0;
    const int result = SaveDiagram(&window, &saved);
    CloseDiagram(&window);
    return result == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: diagram_save_child ENCY DIAGRAM COUNT\n");
        return 64;
    }
    std::string error;
    if (!kivohost::AttachEncyclopedia({false, argv[1]}, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto diagram = static_cast<DdId>(std::strtoul(argv[2], nullptr, 10));
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < count; ++i) {
        if (const int failed = SaveOnce(diagram); failed != 0) return failed;
    }
    return 0;
}
