/*
 * Formats the five totals as one line, using the PRIu64 macros because the printf conversion for a
 * 64-bit count differs between platforms.
 */
#include "bench/read_totals.h"

#include <cinttypes>

namespace kivobench {

void PrintReadTotals(std::FILE* out, const ReadTotals& totals) {
    std::fprintf(out,
                 "entities %" PRIu64 " memo-bytes %" PRIu64 " relationships %" PRIu64
                 " files %" PRIu64 " file-bytes %" PRIu64 "\n",
                 totals.entities, totals.memoBytes, totals.relationships, totals.files,
                 totals.fileBytes);
}

}  // namespace kivobench
