// Type dictionaries read back through the raw offsets of the host's layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_shell.h"

namespace {

// Reads a field by copying its bytes, since the layout does not align its fields: the descriptor
// pointers start at 634, which is not a multiple of 4. The caller must name the exact width of the
// field, or neighbouring bytes get mixed in.
template <typename T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

// The result belongs to the library and is not released here. It is null for a type the metamodel
// does not know, so tests that read through it have to name known types.
const TypeDictionary* Dictionary(int major, int minor) {
    return lpDictionaryForMinorType(lpGetCurrAttrData(), major, minor);
}

// The descriptor of the attribute named `name`, found through the raw offsets 560 and 634.
const void* RawDescriptor(const TypeDictionary* dictionary, const std::string& name) {
    // The count is a 16-bit field. Reading it wider would take in the bytes that follow.
    const auto count = At<std::int16_t>(dictionary, 560);
    for (int i = 0; i < count; ++i) {
        // The pointers lie 4 bytes apart, which fits a build with 32-bit pointers: attribute 2,
        // for example, is read at 634 + 8 = 642.
        const void* descriptor = At<const void*>(dictionary, 634 + 4 * i);
        // The first field of a descriptor points to its name, and comparing with a std::string
        // compares the characters, not the pointers.
        if (name == At<const char*>(descriptor, 0)) return descriptor;
    }
    return nullptr;
}

// The flag is a single bit in a 16-bit word, so it is masked out before the comparison. Types 22
// and 21 serve as the pair with and without it, and the descriptor cases below refer to both.
TEST(TypeDictionary, FlagsAndTextFlagLieAtTheirOffsets) {
    EXPECT_EQ(At<std::uint16_t>(Dictionary(3, 22), 4) & 0x200, 0x200);   // empty references allowed
    EXPECT_EQ(At<std::uint16_t>(Dictionary(3, 21), 4) & 0x200, 0);
    EXPECT_GT(At<std::int16_t>(Dictionary(3, 15), 552), 0);
    EXPECT_EQ(At<std::int16_t>(Dictionary(3, 21), 552), 0);
}

// One attribute of a definition type and the values expected in its descriptor. The byte fields
// are named after the offset they are read from.
struct DescriptorCase {
    int minor;
    const char* name;
    std::int16_t dataType, refMajor, refMinor, relType;
    std::uint8_t byte33, byte38, byte128;
};

class Descriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptor, FieldsLieAtTheirOffsets) {
    const DescriptorCase& c = GetParam();
    const void* descriptor = RawDescriptor(Dictionary(3, c.minor), c.name);
    // Stops here when the attribute is missing, because the reads below go straight through the
    // pointer.
    ASSERT_NE(descriptor, nullptr);
    // The widths are part of what is checked: 16-bit numbers at 4, 8, 10 and 12, single bytes at
    // 33, 38 and 128. An attribute that is no reference has 0 in the three fields from 8 to 12.
    EXPECT_EQ(At<std::int16_t>(descriptor, 4), c.dataType);
    EXPECT_EQ(At<std::int16_t>(descriptor, 8), c.refMajor);
    EXPECT_EQ(At<std::int16_t>(descriptor, 10), c.refMinor);
    EXPECT_EQ(At<std::int16_t>(descriptor, 12), c.relType);
    EXPECT_EQ(At<std::uint8_t>(descriptor, 33), c.byte33);
    EXPECT_EQ(At<std::uint8_t>(descriptor, 38), c.byte38);
    EXPECT_EQ(At<std::uint8_t>(descriptor, 128), c.byte128);
    EXPECT_NE(At<const char*>(descriptor, 48), nullptr);
}

// The verification and load generation read these: references checked to a type that allows
// empty references and to one that does not, one passed over, the creation flags.
INSTANTIATE_TEST_SUITE_P(
    Attributes, Descriptor,
    testing::Values(DescriptorCase{15, "Kept In", 10, 3, 22, 44, 0x04, 0x01, 0},
                    DescriptorCase{20, "Performed By", 10, 3, 21, 48, 0, 0x01, 0},
                    DescriptorCase{20, "Reads From", 10, 3, 22, 50, 0, 0x01, 0x08},
                    DescriptorCase{15, "Row Estimate", 3, 0, 0, 0, 0, 0x40, 0},
                    DescriptorCase{15, "Archived", 4, 0, 0, 0, 0, 0x40, 0},
                    DescriptorCase{15, "Created On", 2, 0, 0, 0, 0x04, 0, 0},
                    DescriptorCase{20, "Starts At", 7, 0, 0, 0, 0x04, 0, 0},
                    DescriptorCase{105, "Parent Name", 10, 3, 15, 40, 0x04, 0, 0}));

// Name and label are different texts: the column's first attribute carries the name of system
// attribute 166, which memos and keys use, but is labelled "Table". The count is checked first so
// that both entries exist before they are read.
TEST(TypeDictionary, KeepsTheAttributesInOrderWithLabels) {
    const TypeDictionary* column = Dictionary(3, 105);
    ASSERT_NE(column, nullptr);
    ASSERT_GE(column->attributeCount, 2);
    EXPECT_STREQ(column->attributes[0]->name, lpSysAttr(166));
    EXPECT_STREQ(column->attributes[0]->label, "Table");
    EXPECT_STREQ(column->attributes[1]->name, "Data Type");
}

// The names are looked up by number, so the dictionary and the system attributes must agree on
// them whatever their wording.
TEST(TypeDictionary, NamesTheOwnerAttributesOfAssociations) {
    EXPECT_NE(RawDescriptor(Dictionary(3, 491), lpSysAttr(662)), nullptr);
    EXPECT_NE(RawDescriptor(Dictionary(3, 491), lpSysAttr(663)), nullptr);
}

// Callers may keep these pointers and compare them. Building a dictionary anew on each call would
// break that.
TEST(TypeDictionary, IsBuiltOnceWithStablePointers) {
    const TypeDictionary* first = Dictionary(3, 15);
    EXPECT_EQ(Dictionary(3, 15), first);
    EXPECT_EQ(lpGetCurrAttrData(), lpGetCurrAttrData());
}

// Type 0 and an unknown class are refused like an unknown type.
TEST(TypeDictionary, IsNullForUnknownTypesAndForeignData) {
    EXPECT_EQ(Dictionary(3, 999), nullptr);
    EXPECT_EQ(Dictionary(7, 15), nullptr);
    EXPECT_EQ(Dictionary(3, 0), nullptr);
    // Stands for data that did not come from lpGetCurrAttrData. It is a single int, so the
    // function has to reject it without reading on as if it were a metamodel.
    int notAMetamodel = 0;
    EXPECT_EQ(lpDictionaryForMinorType(&notAMetamodel, 3, 15), nullptr);
    EXPECT_EQ(lpDictionaryForMinorType(nullptr, 3, 15), nullptr);
}

// Number 4 is a type in class 1 and another in class 3: a minor type means something only together
// with its class.
TEST(TypeDictionary, ExistsForEveryClass) {
    EXPECT_NE(Dictionary(1, 4), nullptr);
    EXPECT_NE(Dictionary(2, 30), nullptr);
    EXPECT_NE(Dictionary(3, 4), nullptr);
}

}  // namespace
