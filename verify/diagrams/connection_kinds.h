// The relationship that a connection of a diagram file implies between its symbol and the
// connected symbol, by the connection's kind.
#pragma once

#include "frame/host/records.h"

// Results of ImpliedRelType that are no relationship type.
constexpr int kConnectionNotChecked = 0;   // the kind implies no relationship here
constexpr int kConnectionKindUnknown = -1;

// The relationship type from `symbol` to the connected symbol for a connection of `kind`
// with element field `e`, or one of the two results above. Kinds 22 to 25 imply a
// relationship only for a symbol whose flags enable them.
int ImpliedRelType(const Entity16& symbol, int kind, unsigned e);
