// Keys: built from type, name and memo, their qualifiers, parent keys and comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "tests/memo/case_name.h"

namespace {

// Keys come from the library and must go back through DestroyKivoKey. Tying that to the pointer
// type releases them also when an ASSERT leaves the test early.
struct KeyDeleter {
    void operator()(KivoKey* key) const { DestroyKivoKey(key); }
};
using Key = std::unique_ptr<KivoKey, KeyDeleter>;

// A null result of the library becomes an empty Key, so tests can compare it with nullptr, and the
// deleter is not run for it.
Key MakeKey(int major, int minor, const char* name, const char* memo = nullptr) {
    return Key(lpKivoKeyFromCTNA(major, minor, name, memo));
}

// Copying the bytes is needed because the record is packed: a pointer at offset 97 is not aligned,
// and reading it through a cast pointer would be undefined.
template <typename T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// The offsets are those of the binary record, not of a C++ declaration. The name starts at 16 and
// has room for 80 characters and a terminator, so the qualifier pointer follows at 16 + 81 = 97.
// The next field at 101 leaves that pointer 4 bytes, so the layout holds for 32-bit pointers.
TEST(KivoKey, CarriesClassTypeAndNameAtTheirOffsets) {
    const Key key = MakeKey(3, 15, "Orders");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(At<std::int32_t>(key.get(), 4), 3);
    EXPECT_EQ(At<std::int32_t>(key.get(), 8), 15);
    EXPECT_STREQ(reinterpret_cast<const char*>(key.get()) + 16, "Orders");
    EXPECT_EQ(At<const void*>(key.get(), 97), nullptr);   // a table has no qualifiers
    EXPECT_EQ(At<std::uint32_t>(key.get(), 101), 0u);
}

// The block starts with the count, and its first entry lies at 12. Within the entry the pointer to
// the name is at 8 and the one to the value at 12, hence the reads at 20 and 24.
TEST(KivoKey, IsQualifiedByTheParentNameReadFromTheMemo) {
    const Key key = MakeKey(3, 105, "Amount", "[[[Data Type]]]\r\nint\r\n[[[Parent Name]]]\r\nOrders\r\n");
    ASSERT_NE(key, nullptr);
    const void* block = At<const void*>(key.get(), 97);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(At<std::int32_t>(block, 0), 1);
    EXPECT_STREQ(At<const char*>(block, 12 + 8), lpSysAttr(166));
    EXPECT_STREQ(At<const char*>(block, 12 + 12), "Orders");
}

// Quotes are a matter of the memo text alone. Stripping them here is what makes a key from a
// quoted parent name equal to one from the plain name.
TEST(KivoKey, KeepsQualifierValuesUnquoted) {
    const Key key = MakeKey(3, 105, "Amount", "[[[Parent Name]]]\r\n\"Open Orders\"\r\n");
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->qualifiers->entry(0).value, "Open Orders");
}

// Whether a type has qualifiers depends on the type, not on the memo. A column thus gets its one
// entry, with an empty value, from a null, an empty or an unrelated memo, and entry(0) can be read
// in each of these cases.
TEST(KivoKey, HasAnEmptyQualifierWhenTheMemoLacksIt) {
    for (const char* memo : {static_cast<const char*>(nullptr), "", "[[[Data Type]]]\r\nint\r\n"}) {
        const Key key = MakeKey(3, 105, "Amount", memo);
        ASSERT_NE(key, nullptr);
        const KivoQualifierBlock* block = key->qualifiers;   // a packed field: read it by value
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->count, 1);
        EXPECT_STREQ(block->entry(0).value, "");
    }
}

TEST(KivoKey, CutsNamesToEightyCharacters) {
    const std::string longName(100, 'n');
    const Key key = MakeKey(1, 4, longName.c_str());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(std::string(key->name), longName.substr(0, 80));
}

// An unknown minor type, an unknown class and a null name each give null instead of a half-filled
// key. Destroying null must be harmless, which the last call shows by returning.
TEST(KivoKey, IsNullForAnUnknownTypeOrANullName) {
    EXPECT_EQ(MakeKey(3, 999, "X"), nullptr);
    EXPECT_EQ(MakeKey(4, 15, "X"), nullptr);
    EXPECT_EQ(MakeKey(3, 15, nullptr), nullptr);
    DestroyKivoKey(nullptr);
}

TEST(ParentKey, IsTheTableNamedByTheColumnsQualifier) {
    const Key column = MakeKey(3, 105, "Amount", "[[[Parent Name]]]\r\nOrders\r\n");
    // The arguments are the wanted parent type, the child's type and the child's key. The result
    // is a new key that the caller owns, so it goes into a Key as well.
    const Key parent(BuildKeyOfParentDefinition(15, 105, column.get()));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->majorType, 3);
    EXPECT_EQ(parent->minorType, 15);
    EXPECT_STREQ(parent->name, "Orders");
    // The gtest macros take their arguments by reference, which cannot be bound to a packed field,
    // so the pointer is copied first.
    const KivoQualifierBlock* block = parent->qualifiers;
    EXPECT_EQ(block, nullptr);
}

// Null comes back for an empty parent name, for a type without qualifiers, for a type that is not
// the child's parent type and for a null child. Callers have to test the result before using it.
TEST(ParentKey, IsNullWithoutAParentName) {
    const Key orphan = MakeKey(3, 105, "Amount", "");
    EXPECT_EQ(BuildKeyOfParentDefinition(15, 105, orphan.get()), nullptr);
    const Key table = MakeKey(3, 15, "Orders");
    EXPECT_EQ(BuildKeyOfParentDefinition(15, 15, table.get()), nullptr);
    const Key column = MakeKey(3, 105, "Amount", "[[[Parent Name]]]\r\nOrders\r\n");
    EXPECT_EQ(BuildKeyOfParentDefinition(22, 105, column.get()), nullptr);   // not its parent type
    EXPECT_EQ(BuildKeyOfParentDefinition(15, 105, nullptr), nullptr);
}

// Two keys, each given by class, type, name and memo, and whether they count as equal with
// qualifiers included.
struct CompareCase {
    const char* what;
    int majorA, minorA;
    const char* nameA;
    const char* memoA;
    int majorB, minorB;
    const char* nameB;
    const char* memoB;
    bool equal;
};

class CompareKeys : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareKeys, AreEqualWhenEveryPartIs) {
    const CompareCase& c = GetParam();
    const Key a = MakeKey(c.majorA, c.minorA, c.nameA, c.memoA);
    const Key b = MakeKey(c.majorB, c.minorB, c.nameB, c.memoB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(iCompareKivoKeys(a.get(), b.get(), 1) == 0, c.equal);
    // Swapping the keys must give the exact negative and not just the opposite sign, so the result
    // serves for ordering as well as for equality.
    EXPECT_EQ(iCompareKivoKeys(a.get(), b.get(), 1), -iCompareKivoKeys(b.get(), a.get(), 1));
}

constexpr const char* kOrders = "[[[Parent Name]]]\r\nOrders\r\n";

// The first case gives just one side a description: memo text that is no qualifier does not enter
// the key. Each case needs types that the metamodel knows, because MakeKey returns null for others
// and the test stops before comparing.
INSTANTIATE_TEST_SUITE_P(
    Keys, CompareKeys,
    testing::Values(
        CompareCase{"same", 3, 15, "Orders", nullptr, 3, 15, "Orders", "[[[Description]]]\r\nx\r\n", true},
        CompareCase{"other name", 3, 15, "Orders", nullptr, 3, 15, "Order", nullptr, false},
        CompareCase{"case counts", 3, 15, "Orders", nullptr, 3, 15, "orders", nullptr, false},
        CompareCase{"other type", 3, 15, "Orders", nullptr, 3, 22, "Orders", nullptr, false},
        CompareCase{"other class", 1, 4, "Orders", nullptr, 3, 4, "Orders", nullptr, false},
        CompareCase{"same qualifier", 3, 105, "Id", kOrders, 3, 105, "Id", kOrders, true},
        CompareCase{"other qualifier", 3, 105, "Id", kOrders, 3, 105, "Id", "[[[Parent Name]]]\r\nItems\r\n", false},
        CompareCase{"quoted qualifier", 3, 105, "Id", "[[[Parent Name]]]\r\n\"Orders\"\r\n", 3, 105, "Id", kOrders, true}),
    CaseName<CompareCase>);

// The same two columns differ in the table above, where the third argument is 1. With 0, class,
// type and name alone decide.
TEST(CompareKeys, IgnoresQualifiersWhenNotAsked) {
    const Key a = MakeKey(3, 105, "Id", kOrders);
    const Key b = MakeKey(3, 105, "Id", "[[[Parent Name]]]\r\nItems\r\n");
    EXPECT_EQ(iCompareKivoKeys(a.get(), b.get(), 0), 0);
}

// Null is a valid argument on either side: two nulls are equal, and null sorts before a real key.
TEST(CompareKeys, OrdersNullKeysFirst) {
    const Key a = MakeKey(3, 15, "Orders");
    EXPECT_EQ(iCompareKivoKeys(nullptr, nullptr, 1), 0);
    EXPECT_LT(iCompareKivoKeys(nullptr, a.get(), 1), 0);
    EXPECT_GT(iCompareKivoKeys(a.get(), nullptr, 1), 0);
}

}  // namespace
