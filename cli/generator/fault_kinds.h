// Every fault the generator can put into a repository, in one table: its kind (the name the
// finding of it carries, from the kinds that findings and faults share), the items it can be
// given to and the function that applies it to one item. docs/generating.md lists which of
// them `kivo verify --repair` mends.
#pragma once

#include <cstddef>
#include <span>

#include "cli/findings/finding_kinds.h"
#include "cli/generator/damage_site.h"

namespace kivocli {

enum class FaultTarget {
    Diagram,     // a diagram entity
    Shape,       // a symbol of a diagram file that shows a definition
    LineStart,   // a shape whose connection begins a connector line
    Definition,  // any definition
    Table,       // a table definition (kept in the hub data store)
    Column,      // a column definition
};

struct FaultKind {
    const FindingKind* kind;
    FaultTarget target;
    // Applies the fault to the entity at that position; false when this entity cannot take
    // it (nothing is changed then).
    bool (*apply)(DamageSite& site, std::size_t entity);
    // Whether one repairing run mends it without leaving a finding behind.
    bool mendedByRepair;
};

std::span<const FaultKind> FaultKinds();

// Whether the entity at that position is one of the target's items.
bool IsFaultTarget(DamageSite& site, FaultTarget target, std::size_t entity);

}  // namespace kivocli
