/*
 * Sets the figures of one run beside those of a baseline and marks each change that is worse by
 * more than the tolerance. CompareWithBaseline turns both runs into the same table of kinds and
 * columns, and Compare fills one cell of it, guided by the direction that kWorse holds for the
 * column. ChangeText and AnyRegression only read the finished cells, so the text and the verdict
 * rest on the same flag.
 */
#include "cli/loadreport/baseline_comparison.h"

#include <cstdio>

namespace kivocli::loadreport {
namespace {

// kNever keeps a column out of the verdict; its change is still computed and shown.
enum class Worse { kNever, kHigher, kLower };

// By column of the kinds' table: count, failed, locked, ops/s, min, mean, p50 ... max.
constexpr Worse kWorse[kFigureColumnCount] = {
    Worse::kNever,  Worse::kHigher, Worse::kHigher, Worse::kLower,  Worse::kNever, Worse::kHigher,
    Worse::kHigher, Worse::kHigher, Worse::kHigher, Worse::kHigher, Worse::kHigher};

FigureChange Compare(std::optional<std::uint64_t> now, std::optional<std::uint64_t> before,
                     Worse worse, std::int64_t tolerance) {
    FigureChange change{now, before, std::nullopt, false};
    if (!now || !before) return change;
    const auto n = static_cast<std::int64_t>(*now);
    const auto b = static_cast<std::int64_t>(*before);
    // Multiplied before dividing, so that whole numbers keep thousandths of a per cent: 400 before
    // and 450 now give 50 * 100000 / 400 = 12500, which is 12.5%. A baseline of 0 leaves the
    // change empty, so the cases below test b before they read it.
    if (b != 0) change.changeMilli = (n - b) * 100000 / b;
    switch (worse) {
        case Worse::kNever:
            break;
        case Worse::kHigher:
            // From none to some is past every tolerance.
            change.regression = b == 0 ? n > 0 : *change.changeMilli > tolerance;
            break;
        case Worse::kLower:
            // The tolerance itself still passes: at 10000 a change of -10000 is accepted and
            // -10001 is a regression.
            change.regression = b != 0 && *change.changeMilli < -tolerance;
            break;
    }
    return change;
}

}  // namespace

std::array<KindChanges, kKindSelectorCount> CompareWithBaseline(const RunFigures& run,
                                                                const RunFigures& baseline,
                                                                std::int64_t toleranceMilli) {
    const RunKindFigures now = FigureKinds(run);
    const RunKindFigures before = FigureKinds(baseline);
    std::array<KindChanges, kKindSelectorCount> changes;
    for (std::size_t selector = 0; selector < kKindSelectorCount; ++selector) {
        const auto nowValues = FigureValues(now[selector]);
        const auto beforeValues = FigureValues(before[selector]);
        for (std::size_t column = 0; column < kFigureColumnCount; ++column) {
            changes[selector][column] =
                Compare(nowValues[column], beforeValues[column], kWorse[column], toleranceMilli);
        }
    }
    return changes;
}

std::string ChangeText(const FigureChange& change) {
    std::string text;
    if (!change.now || !change.before) {
        text = "-";
    } else if (!change.changeMilli) {
        text = *change.now == 0 ? "0.0%" : "new";
    } else {
        // Cut to tenths towards zero: 12567 gives 125 and "+12.5%", -3049 gives -30 and "-3.0%".
        // Less than a tenth loses its sign, so a regression past a very small tolerance can read
        // "0.0%!".
        const std::int64_t tenths = *change.changeMilli / 100;
        const std::uint64_t magnitude = tenths < 0 ? -tenths : tenths;
        char number[40];
        std::snprintf(number, sizeof number, "%s%llu.%llu%%",
                      tenths > 0   ? "+"
                      : tenths < 0 ? "-"
                                   : "",
                      static_cast<unsigned long long>(magnitude / 10),
                      static_cast<unsigned long long>(magnitude % 10));
        text = number;
    }
    return change.regression ? text + "!" : text;
}

bool AnyRegression(const std::array<KindChanges, kKindSelectorCount>& changes) {
    for (const KindChanges& kind : changes) {
        for (const FigureChange& change : kind) {
            if (change.regression) return true;
        }
    }
    return false;
}

}  // namespace kivocli::loadreport
