// The relationship phase of a pass: every relationship record of the store is read once and
// checked for a valid type, existing ends and ends within the identity counter. Under repair
// switch 5 the faulty records are deleted once the reading has ended.
#pragma once

struct VerifyPass;

// Opens the store at repositoryPath itself and closes it before returning.
void VerifyRelationships(VerifyPass& pass, const char* repositoryPath);
