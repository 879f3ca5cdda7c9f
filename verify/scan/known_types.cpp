#include "verify/scan/known_types.h"

#include "frame/host/kivo_design.h"

// The metamodel describes every type it knows with a dictionary, also one without attributes.
bool IsKnownEntityType(int majorType, int minorType) {
    return lpDictionaryForMinorType(lpGetCurrAttrData(), majorType, minorType) != nullptr;
}
