// One connection record of a diagram file checked against the store's relationships.
#pragma once

#include "frame/host/records.h"
#include "verify/diagrams/diagram_file_reader.h"

struct VerifyPass;

// The symbol record whose connection records follow it in the file.
struct ConnectionSymbol {
    Entity16 entity;                 // zero-filled behind a short payload
    int xpEnt;                       // the symbol record's index
    char name[kEntityNameMax + 1];   // the entity's name, always terminated
};

// Checks that the symbol has the relationship that the connection implies, to the symbol
// that xpEntMap gives for the connection's other end, and none of that type elsewhere;
// under repair switch 6 deletes those that lead elsewhere and adds the missing one.
void CheckConnection(VerifyPass& pass, const ConnectionSymbol& symbol, int index,
                     const ConnectionFields& fields);
