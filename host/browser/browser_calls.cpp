// The browser calls of the design library, on the host's one repository browser.
#include "frame/host/kivo_design.h"
#include "host/browser/browser_tree.h"
#include "host/store/guarded_call.h"

namespace {

using kivohost::browser::BrowserTree;
using kivohost::store::GuardedCall;

struct Browser {
    BrowserTree tree;
    bool loaded = false;
};

Browser& TheBrowser() {
    static Browser browser;
    return browser;
}

void Refresh(Browser& browser) {
    kivohost::browser::TreeContent content;
    if (!kivohost::browser::ReadTreeContent(&content)) return;
    browser.tree.Load(std::move(content));
    browser.loaded = true;
}

BrowserTree& LoadedTree() {
    Browser& browser = TheBrowser();
    if (!browser.loaded) Refresh(browser);
    return browser.tree;
}

}  // namespace

int Slct4NodeCountAtLevel(int level) {
    return GuardedCall(0, [&] { return LoadedTree().NodeCount(level); });
}

void Slct4OpenCloseNode(int level, int node, int open) {
    GuardedCall([&] { LoadedTree().OpenClose(level, node, open != 0); });
}

void Slct4Refresh(void) {
    GuardedCall([] { Refresh(TheBrowser()); });
}
