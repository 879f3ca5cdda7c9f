// kivo_floor: the least that a verification pass must read, read once. With the host's store
// operations (the default) it is the floor that a verification pass is measured against; with
// --sqlite it reads the same rows with plain SQLite queries, the floor of the store itself.
//
//   kivo_floor ENCY [--sqlite]
//
// Prints what it read in one line (the two modes must agree). Exit status: 0 read, 1 the
// encyclopedia could not be read, 64 wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/read_totals.h"
#include "bench/sqlite_reading.h"
#include "bench/store_reading.h"

int main(int argc, char** argv) {
    const bool plain = argc == 3 && std::strcmp(argv[2], "--sqlite") == 0;
    if (argc != 2 && !plain) {
        std::fprintf(stderr, "usage: kivo_floor ENCY [--sqlite]\n");
        return 64;
    }
    kivobench::ReadTotals totals;
    std::string error;
    const bool read = plain ? kivobench::ReadWithSqlite(argv[1], &totals, &error)
                            : kivobench::ReadThroughStore(argv[1], &totals, &error);
    if (!read) {
        std::fprintf(stderr, "kivo_floor: %s\n", error.c_str());
        return 1;
    }
    kivobench::PrintReadTotals(stdout, totals);
    return 0;
}
