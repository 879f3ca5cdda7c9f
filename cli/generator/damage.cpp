/*
 * Gives out faults in two sweeps: a random one over the entities, then a search on behalf of the
 * kinds still unused. Both go through GiveFault, which limits an entity to one fault, and removals
 * wait for site.Finish() at the end.
 */
#include "cli/generator/damage.h"

#include "cli/generator/damage_site.h"
#include "cli/generator/fault_kinds.h"

namespace kivocli {

namespace {

bool IsFirstOfItsType(DamageSite& site, std::size_t entity) {
    const EntityModel& item = site.Entity(entity);
    return site.FirstOfType(item.majorType, item.minorType) == entity;
}

bool GiveFault(DamageSite& site, const FaultKind& kind, std::size_t entity) {
    // apply stands last because it changes the model, so the other checks must have ruled the
    // entity in first.
    if (site.IsDamaged(entity) || IsFirstOfItsType(site, entity) ||
        !IsFaultTarget(site, kind.target, entity) || !kind.apply(site, entity)) {
        return false;
    }
    site.MarkDamaged(entity);
    return true;
}

}  // namespace

std::vector<std::size_t> ApplyDamage(double rate, GeneratorRandom& random, DdId* nextId,
                                     Model* model) {
    const std::span<const FaultKind> kinds = FaultKinds();
    std::vector<std::size_t> given(kinds.size(), 0);
    // A rate of zero leaves the model untouched, identity counters included.
    if (rate <= 0.0) return given;
    DamageSite site(model, random, nextId);
    const std::size_t items = site.EntityCount();
    std::vector<std::size_t> fitting;
    for (std::size_t entity = 0; entity < items; ++entity) {
        if (!random.Chance(rate)) continue;
        fitting.clear();
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (IsFaultTarget(site, kinds[k].target, entity)) fitting.push_back(k);
        }
        if (fitting.empty()) continue;
        const std::size_t k = fitting[random.Below(static_cast<std::uint32_t>(fitting.size()))];
        if (GiveFault(site, kinds[k], entity)) ++given[k];
    }
    for (std::size_t k = 0; k < kinds.size() && items > 0; ++k) {
        if (given[k] != 0) continue;
        const std::size_t start = random.Below(static_cast<std::uint32_t>(items));
        for (std::size_t i = 0; i < items; ++i) {
            // The search wraps around so that the random start skips nobody: with 10 items and
            // start 7 it tries 7, 8, 9, then 0 to 6.
            if (GiveFault(site, kinds[k], (start + i) % items)) {
                ++given[k];
                break;
            }
        }
    }
    site.Finish();
    return given;
}

}  // namespace kivocli
