// The browser calls of the design library, on the host's one repository browser.
#include "frame/host/kivo_design.h"
#include "host/browser/browser_tree.h"
#include "host/store/guarded_call.h"

namespace {

using kivohost::browser::BrowserTree;
using kivohost::store::GuardedCall;

BrowserTree& TheBrowser() {
    // Built on the first call and kept until exit, so expanded nodes carry over between calls.
    static BrowserTree tree;
    return tree;
}

BrowserTree& LoadedTree() {
    BrowserTree& tree = TheBrowser();
    // A failed refresh leaves loaded() false, so the next call reads again.
    if (!tree.loaded()) tree.Refresh();
    return tree;
}

}  // namespace

int Slct4NodeCountAtLevel(int level) {
    return GuardedCall(0, [&] { return LoadedTree().NodeCount(level); });
}

void Slct4OpenCloseNode(int level, int node, int open) {
    GuardedCall([&] { LoadedTree().OpenClose(level, node, open != 0); });
}

void Slct4Refresh(void) {
    // Not through LoadedTree, which would make a first call read the store twice.
    GuardedCall([] { TheBrowser().Refresh(); });
}
