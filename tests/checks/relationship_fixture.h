// The verification fixture with what the relationship and symbol checks need besides: raw
// relationship records (one-sided, doubled, deleted-marked), the live records read back, and
// the store opened with a pass started, for calling a check directly.
#pragma once

#include <tuple>
#include <vector>

#include "host/store/encyclopedia.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {

// (from, to, type) of a live relationship record.
using RelRecord = std::tuple<DdId, DdId, int>;

class StoreChecksFixture : public VerifyFixture {
protected:
    void TearDown() override;

    // Appends the records, exactly as given, to the written encyclopedia.
    void WriteRawRelationships(const std::vector<kivohost::RawRelationship>& records);
    // The records that are not marked deleted, sorted.
    std::vector<RelRecord> LiveRecords() const;

    // Starts a pass (StartPass) with the listed repair switches on, all others off, and opens
    // the store, as a scan leaves things for its checks.
    void OpenForChecks(const std::vector<int>& repairSwitches = {});
    // Starts the pass with the switches without opening the store, for the relationship
    // phase, which opens the store itself.
    void PrepareRun(const std::vector<int>& repairSwitches);
    void CloseStore();

    // The encyclopedia's folder as the checks take it.
    const char* StorePath();

private:
    bool storeOpen_ = false;
};

}  // namespace verifytest
