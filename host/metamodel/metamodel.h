// The metamodel's internal C++ interface: the type and relationship names that the host's
// other areas and the `kivo` command validate model files against. The metamodel is data,
// read once from "kivo-metamodel.json" beside libkivohost.so (or from the file set by
// SetMetamodelFile) on first use. Nothing here throws; a metamodel that cannot be loaded
// behaves as one without types, and MetamodelLoadError says why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/host/kivo_types.h"
#include "frame/host/records.h"

namespace kivohost {

// Reads the metamodel from `path` instead of the file beside the library (an empty path goes
// back to that file); drops what was loaded before, which is read again on next use
// (pointers handed out earlier stay valid until the process ends).
KIVO_HOST_CPP void SetMetamodelFile(const std::string& path);

// Null when the metamodel loaded; otherwise a text naming the file and the fault.
KIVO_HOST_CPP const char* MetamodelLoadError();

// Whether (major, minor) is a type of the metamodel: major 1 diagram, 2 symbol, 3 definition.
KIVO_HOST_CPP bool IsKnownType(int majorType, int minorType);

// The type's name, or null for an unknown type. The text stays valid.
KIVO_HOST_CPP const char* TypeName(int majorType, int minorType);

// The minor type of class `majorType` named `name` (compared without case), or -1.
KIVO_HOST_CPP int FindMinorTypeByName(int majorType, std::string_view name);

// The minor types of one class, ascending.
KIVO_HOST_CPP std::vector<int> MinorTypesOf(int majorType);

// Whether `relType` is a relationship type of the metamodel (0 to 193).
KIVO_HOST_CPP bool IsKnownRelationType(int relType);

// The relationship type's name, or null for an unknown type. The text stays valid.
KIVO_HOST_CPP const char* RelationTypeName(int relType);

// "Diagram", "Symbol" or "Definition" for 1, 2, 3; null otherwise.
KIVO_HOST_CPP const char* MajorTypeName(int majorType);

// The definition-type table that the host hands to the start of a load run: one entry for
// each definition type number below kDefinitionTypeTableSize, usable when the metamodel knows
// the type. Built once, from the metamodel loaded first; it stays valid.
KIVO_HOST_CPP const DefinitionTypeEntry* DefinitionTypeTable();

}  // namespace kivohost
