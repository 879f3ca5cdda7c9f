// The records of a diagram file around its symbols: header records with their fixed
// lengths and the file's highest numbers, name continuations, elements and connections,
// checked against the highest numbers that the file declares.
#pragma once

#include "verify/diagrams/symbol_pass.h"

struct VerifyPass;

// Types 1 to 10, 16, 17 and 18: the length check; records 7 and 9 set the highest symbol
// xpEnt number and element index. Records of any other type are skipped.
void TakeHeaderRecord(VerifyPass& pass, SymbolPass& symbolPass);
// Type 49: the characters of the payload (at most kNameTailMax) for the next symbol's name.
void TakeNameContinuation(SymbolPass& symbolPass);
// Type 51: the element's index and reference against the highest element index.
void CheckElementRecord(VerifyPass& pass, SymbolPass& symbolPass);
// Type 52: the connection's index and references against the file's highest numbers.
void CheckConnectionRecord(VerifyPass& pass, SymbolPass& symbolPass);
