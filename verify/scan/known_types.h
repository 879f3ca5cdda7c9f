// Whether the host's metamodel knows a class and type. An entity of a class or type it does not
// know cannot be checked against the type's description, and repair must neither change nor
// create one: whatever it wrote would be a guess.
#pragma once

bool IsKnownEntityType(int majorType, int minorType);
