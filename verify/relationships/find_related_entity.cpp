/*
 * Walks the records of one relationship type from an entity and looks up the entity at each other
 * end until one has both wanted types. Once the walk has begun, every way out of it, by match, end
 * or failure, passes the KIVODBIO_DoneRelationship call.
 */
#include "verify/relationships/find_related_entity.h"

#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/relationships/relationship_mask.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

namespace {

constexpr int kTagRead = 7;
constexpr int kTagEntity = 20;

}  // namespace

int FindRelatedEntity(VerifyPass& pass, DdId ddId, int majorType, int minorType, int relType,
                      char* nameOut, DdId* ddIdOut) {
    if (!HasMaskEntry(relType)) return 0;
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    RelTypeMask mask;
    SelectOneRelType(mask, relType);
    DdId keyEnd = ddId;
    DdId toEnd = 0;
    std::uint16_t type = 0;
    int found = 0;
    int status = KIVODBIO_FirstRelationship(controlBlock, &toEnd, &type, &keyEnd, 0, mask,
                                            kRelModeMasked, kTagRead);
    while (status == 0) {
        EntityRecord record;
        const int lookup = Get_dB3_Entity_Via_Id(&record, toEnd, kTagEntity);
        if (IsStoreFailure(lookup)) {
            ReportStoreFailure(pass, kMsgStoreFailedEntity, toEnd, lookup);
            // The walk's own status is still 0 here, so the failure is reported once, for the
            // entity, and not again below.
            break;
        }
        // A record whose other end is not found is passed over, and the walk goes on.
        if (lookup == 0 && record.majorType == majorType && record.minorType == minorType) {
            CopyBounded(nameOut, kEntityNameMax + 1, record.name);
            *ddIdOut = record.ddId;
            found = 1;
            break;
        }
        status = KIVODBIO_NextRelationship(controlBlock, &toEnd, &type, &keyEnd, 0, mask,
                                           kRelModeMasked, kTagRead);
    }
    if (IsStoreFailure(status)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, ddId, status);
    }
    KIVODBIO_DoneRelationship(controlBlock, &toEnd, &type, &keyEnd, 0, mask, kRelModeMasked,
                              kTagRead);
    return found;
}
