#include "loadgen/run/current_run.h"

LoadRun& CurrentLoadRun() {
    // Made at the first export's call, after every table it copies was initialized.
    static LoadRun run;
    return run;
}
