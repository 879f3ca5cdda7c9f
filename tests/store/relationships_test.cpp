#include <array>
#include <tuple>
#include <vector>

#include "host/store/private_store.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

using Rel = std::tuple<DdId, DdId, int>;  // (key end, other end, type)

class RelationshipTest : public StoreTest {
protected:
    std::array<unsigned char, kRelTypeMaskSize> Mask(std::initializer_list<int> types) {
        std::array<unsigned char, kRelTypeMaskSize> mask{};
        for (int t : types)
            mask[static_cast<std::size_t>(t)] = 1;
        return mask;
    }

    // What a reading mode delivers: modes 1 and 3 for `keyEnd`, mode 2 for the store.
    std::vector<Rel> Read(int mode, DdId keyEnd, const unsigned char* mask, int type = 0,
                          std::vector<int>* marks = nullptr) {
        std::vector<Rel> out;
        DdId other = 0, key = keyEnd;
        std::uint16_t relType = static_cast<std::uint16_t>(type);
        for (int rc = KIVODBIO_FirstRelationship(cb_, &other, &relType, &key, 0, mask, mode, 0);
             rc == 0;
             rc = KIVODBIO_NextRelationship(cb_, &other, &relType, &key, 0, mask, mode, 0)) {
            out.emplace_back(key, other, relType);
            if (marks != nullptr) marks->push_back(cb_->recordMark);
        }
        KIVODBIO_DoneRelationship(cb_, &other, &relType, &key, 0, mask, mode, 0);
        return out;
    }
};

TEST_F(RelationshipTest, ModesDeliverWhatTheySelect) {
    CreateAndOpen();
    AddRelationships(
        {{1, 30, 3}, {1, 10, 16}, {1, 20, 3}, {2, 5, 3}, {1, 10, 3}, {1, 40, 194}, {1, 10, 0}});
    const auto type3 = Mask({3});
    const auto types0and16 = Mask({0, 16});
    const auto all = Mask({});
    auto everyType = Mask({});
    everyType.fill(1);
    EXPECT_EQ(Read(kRelModeMasked, 1, type3.data()),
              (std::vector<Rel>{{1, 10, 3}, {1, 20, 3}, {1, 30, 3}}));
    EXPECT_EQ(Read(kRelModeMasked, 1, types0and16.data()),
              (std::vector<Rel>{{1, 10, 0}, {1, 10, 16}}));
    EXPECT_EQ(Read(kRelModeMasked, 1, all.data()), std::vector<Rel>{});
    EXPECT_EQ(Read(kRelModeMasked, 1, everyType.data()),
              (std::vector<Rel>{{1, 10, 0}, {1, 10, 3}, {1, 10, 16}, {1, 20, 3}, {1, 30, 3}}))
        << "type 194 lies beyond every mask";
    EXPECT_EQ(Read(kRelModeByType, 1, nullptr, 194), (std::vector<Rel>{{1, 40, 194}}));
    EXPECT_EQ(Read(kRelModeByType, 1, nullptr, 3),
              (std::vector<Rel>{{1, 10, 3}, {1, 20, 3}, {1, 30, 3}}));
    EXPECT_EQ(
        Read(kRelModeAll, 0, nullptr),
        (std::vector<Rel>{
            {1, 30, 3}, {1, 10, 16}, {1, 20, 3}, {2, 5, 3}, {1, 10, 3}, {1, 40, 194}, {1, 10, 0}}))
        << "storage order";

    DdId other = 0, key = 1;
    std::uint16_t type = 0;
    EXPECT_EQ(KIVODBIO_OneOfRelationship(cb_, &other, &type, &key, 0, type3.data(), 3, 0), 0);
    EXPECT_EQ(other, 10u);
    key = 30;
    EXPECT_EQ(KIVODBIO_OneOfRelationship(cb_, &other, &type, &key, 0, type3.data(), 3, 0), -1);
}

TEST_F(RelationshipTest, OneSidedAndDoubledRecordsAreKeptAsWritten) {
    CreateAndOpen();
    AddRelationships({{1, 2, 2}, {1, 2, 2}, {2, 1, 3}, {7, 8, 16}});
    const auto type2 = Mask({2});
    EXPECT_EQ(Read(kRelModeMasked, 1, type2.data()), (std::vector<Rel>{{1, 2, 2}, {1, 2, 2}}));
    const auto type17 = Mask({17});
    EXPECT_EQ(Read(kRelModeMasked, 8, type17.data()), std::vector<Rel>{}) << "no reverse record";

    // Deleting removes one record of the two.
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 2, 0), 0);
    EXPECT_EQ(Read(kRelModeMasked, 1, type2.data()), (std::vector<Rel>{{1, 2, 2}}));
    EXPECT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 3, 0), -1) << "no record of that type";
}

TEST_F(RelationshipTest, DeleteWithTypeZeroTakesAnyTypeOneAtATime) {
    CreateAndOpen();
    AddRelationships({{1, 2, 16}, {1, 2, 0}, {1, 3, 16}});
    const auto types = Mask({0, 16});
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 0, 0), 0);
    EXPECT_EQ(Read(kRelModeMasked, 1, types.data()), (std::vector<Rel>{{1, 2, 0}, {1, 3, 16}}));
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 0, 0), 0);
    EXPECT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 0, 0), -1);
    EXPECT_EQ(Read(kRelModeMasked, 1, types.data()), (std::vector<Rel>{{1, 3, 16}}));
}

TEST_F(RelationshipTest, DeletedRecordsKeepTheirMarkUntilReorganized) {
    CreateAndOpen();
    AddRelationships({{1, 2, 2}, {2, 1, 3}});
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 2, 0), 0);
    std::vector<int> marks;
    EXPECT_EQ(Read(kRelModeAll, 0, nullptr, 0, &marks), (std::vector<Rel>{{1, 2, 2}, {2, 1, 3}}));
    EXPECT_EQ(marks, (std::vector<int>{1, 0}));
    EXPECT_EQ(Read(kRelModeByType, 1, nullptr, 2), std::vector<Rel>{}) << "never by key end";

    ASSERT_EQ(Reorganize_dB3_Databases(cb_->storePath, 1, 1, "", 0), 0);
    marks.clear();
    EXPECT_EQ(Read(kRelModeAll, 0, nullptr, 0, &marks), (std::vector<Rel>{{2, 1, 3}}));
    EXPECT_EQ(marks, (std::vector<int>{0}));
}

TEST_F(RelationshipTest, ReadingGoesOnAfterWritesBetweenCalls) {
    CreateAndOpen();
    AddRelationships({{1, 10, 3}, {1, 20, 3}, {1, 30, 3}});
    const auto type3 = Mask({3});
    DdId other = 0, key = 1;
    std::uint16_t type = 0;
    ASSERT_EQ(KIVODBIO_FirstRelationship(cb_, &other, &type, &key, 0, type3.data(), 3, 0), 0);
    ASSERT_EQ(other, 10u);
    // Rewrite the current record (delete, add again) and add one before and one after it.
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 10, 3, 0), 0);
    AddRelationships({{1, 10, 3}, {1, 5, 3}, {1, 25, 3}});
    std::vector<DdId> rest;
    while (KIVODBIO_NextRelationship(cb_, &other, &type, &key, 0, type3.data(), 3, 0) == 0) {
        rest.push_back(other);
    }
    EXPECT_EQ(rest, (std::vector<DdId>{10, 20, 25, 30})) << "the rewritten record is a new one";
}

// An iteration reads records ahead of its position in one statement; a walk over more records
// than one such reading still delivers every selected record once, in order, and a record
// that another open store of this process adds behind the position meanwhile.
TEST_F(RelationshipTest, LongWalksDeliverEveryRecordAndWhatIsAddedMeanwhile) {
    CreateAndOpen();
    constexpr int kRecords = 150;
    std::vector<Rel> ofType3, ofType4;
    for (int i = 1; i <= kRecords; ++i) {
        const int type = i % 2 != 0 ? 3 : 4;
        const DdId other = static_cast<DdId>(1000 + i);
        ASSERT_EQ(KIVODBIO_AddRelationship(cb_, 1, other, type, 0, 0), 0);
        (type == 3 ? ofType3 : ofType4).emplace_back(1, other, type);
    }
    EXPECT_EQ(Read(kRelModeMasked, 1, Mask({3}).data()), ofType3);
    EXPECT_EQ(Read(kRelModeByType, 1, nullptr, 4), ofType4);
    EXPECT_EQ(Read(kRelModeAll, 0, nullptr).size(), static_cast<std::size_t>(kRecords));

    kivohost::store::PrivateStore other(0);
    ASSERT_TRUE(other.opened());
    const auto type3 = Mask({3});
    DdId otherEnd = 0, key = 1;
    std::uint16_t type = 0;
    ASSERT_EQ(KIVODBIO_FirstRelationship(cb_, &otherEnd, &type, &key, 0, type3.data(),
                                         kRelModeMasked, 0),
              0);
    ASSERT_EQ(KIVODBIO_AddRelationship(other.cb(), 1, 5000, 3, 0, 0), 0);
    std::vector<DdId> rest;
    while (KIVODBIO_NextRelationship(cb_, &otherEnd, &type, &key, 0, type3.data(),
                                     kRelModeMasked, 0) == 0) {
        rest.push_back(otherEnd);
    }
    KIVODBIO_DoneRelationship(cb_, &otherEnd, &type, &key, 0, type3.data(), kRelModeMasked, 0);
    ASSERT_EQ(rest.size(), ofType3.size());
    EXPECT_EQ(rest.back(), 5000u) << "the record added by the other store is read";
}

TEST_F(RelationshipTest, NamedStoreDeletesAtOnceAndKeepsNoMemoReferenceText) {
    CreateAndOpenNamed("named relationships");
    AddRelationships({{1, 2, 2}, {2, 1, 3}});
    ASSERT_EQ(KIVODBIO_DeleteRelationship(cb_, 1, 2, 2, 0), 0);
    std::vector<int> marks;
    EXPECT_EQ(Read(kRelModeAll, 0, nullptr, 0, &marks), (std::vector<Rel>{{2, 1, 3}}));
    EXPECT_EQ(marks, (std::vector<int>{0}));

    AddEntity(MakeRecord(1, 3, 1, "a"), "memo");
    EntityRecord record{};
    std::memset(cb_->memoReference, '9', sizeof cb_->memoReference);
    ASSERT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, 1, 0), 0);
    EXPECT_EQ(cb_->memoReference[0], '\0');
    char memo[kMemoBufferSize];
    ASSERT_EQ(KIVODBIO_ReadEntityMemo(cb_, memo, 0), 0);
    EXPECT_STREQ(memo, "memo");
}

}  // namespace
}  // namespace kivotest
