/*
 * Reduces the recorded findings to counts per kind and turns those into closing lines.
 * TallyFindings needs the complete recording, because what remains is judged by the highest pass
 * number it finds there. SummaryLines then chooses between a single line for an empty tally, a
 * table of what was found, and a wider table that also shows what was mended and what remains.
 */
#include "cli/findings/verify_summary.h"

#include <algorithm>
#include <cstdio>

namespace kivocli {

namespace {

std::string Count(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The width is compared before subtracting because both sizes are unsigned: a text longer than the
// column would otherwise wrap to a huge count of spaces. Such a text is returned whole.
std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Seven characters match the width of the heading "  found", so numbers end under the last letter
// of their heading.
std::string Column(int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%7d", count);
    return text;
}

std::size_t KindWidth(const FindingsTally& tally) {
    // Starts at the length of the heading "kind", so short kind names cannot pull the column in
    // under it.
    std::size_t width = 4;
    for (const auto& [name, counts] : tally.kinds) width = std::max(width, name.size());
    return width;
}

std::string FoundText(const FindingsTally& tally) {
    return Count(tally.firstErrors, "error", "errors") + " and " +
           Count(tally.firstWarnings, "warning", "warnings");
}

std::vector<std::string> VerifyOnlyLines(const FindingsTally& tally) {
    int mendable = 0;
    for (const auto& [name, counts] : tally.kinds) mendable += counts.repairable ? counts.found : 0;
    const int found = tally.firstErrors + tally.firstWarnings;
    std::vector<std::string> lines = {"Summary: " + FoundText(tally) + "; " +
                                      std::to_string(mendable) + " of " + std::to_string(found) +
                                      " of kinds that --repair mends."};
    const std::size_t width = KindWidth(tally);
    lines.push_back("  found  " + Padded("kind", width) + "  repair");
    for (const auto& [name, counts] : tally.kinds) {
        // A kind that first turned up in a later pass has no first-pass findings and gets no row
        // here, whereas the repair table keeps it with a 0.
        if (counts.found == 0) continue;
        lines.push_back(Column(counts.found) + "  " + Padded(name, width) + "  " +
                        (counts.repairable ? "mends" : "leaves"));
    }
    return lines;
}

std::vector<std::string> RepairLines(const FindingsTally& tally, bool dryRun) {
    const std::string mended = dryRun ? " would be mended, " : " were mended, ";
    const std::string remain = dryRun ? " would remain" : " remain";
    std::vector<std::string> lines = {
        std::string(dryRun ? "Summary (dry run): " : "Summary: ") + "pass 1 found " +
        FoundText(tally) + "; " + std::to_string(tally.mended) + mended +
        std::to_string(tally.remain) + remain + " after pass " + std::to_string(tally.lastPass) +
        "."};
    const std::size_t width = KindWidth(tally);
    lines.push_back("  found  mended  remain  " + Padded("kind", width) + "  repair");
    for (const auto& [name, counts] : tally.kinds) {
        lines.push_back(Column(counts.found) + " " + Column(counts.mended) + " " +
                        Column(counts.remain) + "  " + Padded(name, width) + "  " +
                        (counts.repairable ? "mends" : "leaves"));
    }
    if (tally.lastPassMended > 0) {
        lines.push_back("Summary: the last pass " + std::string(dryRun ? "would mend " : "mended ") +
                        std::to_string(tally.lastPassMended) +
                        " findings that no further pass checked (setting RepairPasses); "
                        "verify again to check them.");
    }
    return lines;
}

}  // namespace

FindingsTally TallyFindings(const FindingsRecorder& recorder) {
    FindingsTally tally;
    // The passes are ordered by number, so the last key is the highest pass.
    if (!recorder.passes().empty()) tally.lastPass = recorder.passes().rbegin()->first;
    if (const auto first = recorder.passes().find(1); first != recorder.passes().end()) {
        tally.firstErrors = first->second.errors;
        tally.firstWarnings = first->second.warnings;
    }
    for (const RecordedFinding& finding : recorder.findings()) {
        KindTally& counts = tally.kinds[finding.kind];
        counts.repairable = finding.repairable;
        counts.found += finding.pass == 1 ? 1 : 0;
        counts.mended += finding.repaired ? 1 : 0;
        // A finding that comes back in several passes counts as remaining just once, in the last
        // one. With three findings in pass 1, two of them repaired, and the third reported again
        // unrepaired in pass 2, the kind gets found 3, mended 2, remain 1.
        counts.remain += finding.pass == tally.lastPass && !finding.repaired ? 1 : 0;
        tally.mended += finding.repaired ? 1 : 0;
        tally.remain += finding.pass == tally.lastPass && !finding.repaired ? 1 : 0;
        tally.lastPassMended += finding.pass == tally.lastPass && finding.repaired ? 1 : 0;
    }
    return tally;
}

std::vector<std::string> SummaryLines(const FindingsTally& tally, SummaryMode mode) {
    if (tally.kinds.empty()) {
        return {mode.repair ? std::string(mode.dryRun ? "Summary (dry run): " : "Summary: ") +
                                  "nothing found, nothing to mend."
                            : "Summary: nothing found."};
    }
    return mode.repair ? RepairLines(tally, mode.dryRun) : VerifyOnlyLines(tally);
}

}  // namespace kivocli
