// A store call that failed is not a finding: it is reported with the store's own error text,
// the pass fails, and nothing more is repaired in it, since no repair may act on what could
// not be read.
#pragma once

#include "frame/host/records.h"
#include "frame/messages.h"

struct VerifyPass;

// Writes the failure line of `message` (its arguments: the store's error text alone, or a
// ddId, count or name and then the text), marks the pass failed and turns every repair switch off
// for the rest of the pass. `result` is the failed call's, shown when the store has no text.
void ReportStoreFailure(VerifyPass& pass, Message<"%s"> message, int result);
void ReportStoreFailure(VerifyPass& pass, Message<"%u %s"> message, DdId ddId, int result);
void ReportStoreFailure(VerifyPass& pass, Message<"%d %s"> message, int count, int result);
void ReportStoreFailure(VerifyPass& pass, Message<"%s %s"> message, const char* subject,
                        int result);

// Reports an iteration that delivered an entity it had delivered before, and fails the pass
// in the same way.
void ReportIterationStuck(VerifyPass& pass, const EntityRecord& record);

// When the host was asked to quit: reports it, fails the pass in the same way (nothing more
// is read or repaired in it) and gives true. The long loops of a pass ask before each step,
// so that a verification inside a load run that the user stops ends within a second.
bool EndPassIfHostQuits(VerifyPass& pass);

// Whether a store failure has ended the work of this pass.
bool StoreFailed(const VerifyPass& pass);
