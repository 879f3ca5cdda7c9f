// The fixed-layout records that pass between the module and the host's libraries.
// Offsets and widths are a binary interface: records are packed, integers little-endian,
// pointers 4 bytes. Bytes that the module does not name belong to the host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/host/kivo_types.h"

enum MajorType : std::uint16_t {
    kMajorDiagram = 1,
    kMajorSymbol = 2,
    kMajorDefinition = 3,
};

// Bit of EntityRecord::flags: the entity is passed over by every scan.
constexpr std::uint8_t kEntityFlagSkip = 4;

constexpr std::size_t kEntityNameMax = 80;       // characters, without the terminator
constexpr std::size_t kMemoBufferSize = 32766;   // bytes, with the terminator
constexpr int kMemoTextLimit = 32765;            // characters the memo calls may write

#pragma pack(push, 1)

// One entity as the store fills and takes it: a 544-byte buffer.
struct EntityRecord {
    std::uint32_t refSymbol;      // diagram-file number of another symbol, 0xFFFF for none
    std::int32_t typeNumber;      // type within the class; equal to the minor type
    std::uint8_t hostBytes8[100];
    char name[kEntityNameMax + 1];
    std::int32_t field189;        // cleared in a temporary symbol record
    std::uint8_t hostBytes193[82];
    std::uint8_t flags;           // kEntityFlagSkip
    std::uint8_t hostBytes276[53];
    std::int32_t timeStamp;       // seconds since 1970
    std::uint8_t hostBytes333[8];
    DdId ddId;
    std::uint8_t hostBytes345[8];
    DdId definitionId;            // symbols: the definition the symbol stands for
    std::uint16_t majorType;
    std::uint16_t minorType;
    std::uint8_t hostBytes361[183];
};
static_assert(sizeof(EntityRecord) == 544);
static_assert(offsetof(EntityRecord, refSymbol) == 0);
static_assert(offsetof(EntityRecord, typeNumber) == 4);
static_assert(offsetof(EntityRecord, name) == 108);
static_assert(offsetof(EntityRecord, field189) == 189);
static_assert(offsetof(EntityRecord, flags) == 275);
static_assert(offsetof(EntityRecord, timeStamp) == 329);
static_assert(offsetof(EntityRecord, ddId) == 341);
static_assert(offsetof(EntityRecord, definitionId) == 353);
static_assert(offsetof(EntityRecord, majorType) == 357);
static_assert(offsetof(EntityRecord, minorType) == 359);

constexpr std::size_t kStorePathSize = 1284;
constexpr std::size_t kStoreNameSize = 308;

// The store's record of one open encyclopedia. The first 72 bytes are the store's own.
struct ControlBlock {
    std::uint8_t storeBytes0[72];
    std::uint8_t recordMark;      // after a relationship read: non-zero, pass the record over
    char memoReference[10];       // decimal reference of the memo read last (directory store)
    std::uint8_t storeBytes83[63];
    char storePath[kStorePathSize];
    char storeName[kStoreNameSize];
    std::int32_t namedStore;      // non-zero: addressed by storeName, not by a folder
    std::uint8_t storeBytes1742[28];
    std::int32_t filesViaStore;   // non-zero: diagram files through the store's file calls
    std::uint8_t storeBytes1774[274];
};
static_assert(sizeof(ControlBlock) == 2048);
static_assert(offsetof(ControlBlock, recordMark) == 72);
static_assert(offsetof(ControlBlock, memoReference) == 73);
static_assert(offsetof(ControlBlock, storePath) == 146);
static_assert(offsetof(ControlBlock, storeName) == 1430);
static_assert(offsetof(ControlBlock, namedStore) == 1738);
static_assert(offsetof(ControlBlock, filesViaStore) == 1770);

// One qualifier of a key: a name and a value.
struct KivoQualifier {
    std::uint8_t hostBytes0[8];
    const char* name;
    const char* value;
};
static_assert(sizeof(KivoQualifier) == 16);
static_assert(offsetof(KivoQualifier, name) == 8);
static_assert(offsetof(KivoQualifier, value) == 12);

// A key's qualifiers: a count, then that many entries from offset 12.
struct KivoQualifierBlock {
    std::int32_t count;
    std::uint8_t hostBytes4[8];
    KivoQualifier entries[1];     // `count` entries; the host allocates the block to size

    const KivoQualifier& entry(int i) const { return (&entries[0])[i]; }
    KivoQualifier& entry(int i) { return (&entries[0])[i]; }
};
static_assert(offsetof(KivoQualifierBlock, count) == 0);
static_assert(offsetof(KivoQualifierBlock, entries) == 12);

// A key built by the design and naming libraries; released with DestroyKivoKey.
struct KivoKey {
    std::uint8_t hostBytes0[4];
    std::int32_t majorType;
    std::int32_t minorType;
    std::uint8_t hostBytes12[4];
    char name[kEntityNameMax + 1];
    KivoQualifierBlock* qualifiers;   // may be null
    DdId ddId;                        // the key's definition, once it exists
    std::uint8_t hostBytes105[23];
};
static_assert(sizeof(KivoKey) == 128);
static_assert(offsetof(KivoKey, majorType) == 4);
static_assert(offsetof(KivoKey, minorType) == 8);
static_assert(offsetof(KivoKey, name) == 16);
static_assert(offsetof(KivoKey, qualifiers) == 97);
static_assert(offsetof(KivoKey, ddId) == 101);

enum AttributeDataType : std::int16_t {
    kAttrDate = 2,
    kAttrNumber = 3,
    kAttrBoolean = 4,
    kAttrTime = 7,
    kAttrReference = 10,
};

// Bits of the attribute descriptor's flag bytes.
constexpr std::uint8_t kAttrCreateValue33 = 0x04;   // createFlags: given a value on creation
constexpr std::uint8_t kAttrCheckReference = 0x01;  // checkFlags: reference to check
constexpr std::uint8_t kAttrCreateValue38 = 0x40;   // checkFlags: given a value on creation
constexpr std::uint8_t kAttrNotChecked = 0x08;      // skipFlags: never checked

struct AttributeDescriptor {
    const char* name;
    std::int16_t dataType;        // AttributeDataType; any other value: text
    std::uint8_t hostBytes6[2];
    std::int16_t refMajor;        // both non-zero: a reference attribute
    std::int16_t refMinor;
    std::int16_t relType;         // relationship through which the reference is kept
    std::uint8_t hostBytes14[19];
    std::uint8_t createFlags;
    std::uint8_t hostBytes34[4];
    std::uint8_t checkFlags;
    std::uint8_t hostBytes39[9];
    const char* label;
    std::uint8_t hostBytes52[76];
    std::uint8_t skipFlags;
    std::uint8_t hostBytes129[3];
};
static_assert(sizeof(AttributeDescriptor) == 132);
static_assert(offsetof(AttributeDescriptor, name) == 0);
static_assert(offsetof(AttributeDescriptor, dataType) == 4);
static_assert(offsetof(AttributeDescriptor, refMajor) == 8);
static_assert(offsetof(AttributeDescriptor, refMinor) == 10);
static_assert(offsetof(AttributeDescriptor, relType) == 12);
static_assert(offsetof(AttributeDescriptor, createFlags) == 33);
static_assert(offsetof(AttributeDescriptor, checkFlags) == 38);
static_assert(offsetof(AttributeDescriptor, label) == 48);
static_assert(offsetof(AttributeDescriptor, skipFlags) == 128);

// Bit of TypeDictionary::flags: a reference to this type may stay empty.
constexpr std::uint16_t kTypeEmptyReferenceAllowed = 0x200;

constexpr int kMaxAttributesPerType = 256;

// The host's description of one minor type.
struct TypeDictionary {
    std::uint8_t hostBytes0[4];
    std::uint16_t flags;
    std::uint8_t hostBytes6[546];
    std::int16_t textFlag;        // above 0: symbols of this type carry a text of their own
    std::uint8_t hostBytes554[6];
    std::int16_t attributeCount;
    std::uint8_t hostBytes562[72];
    AttributeDescriptor* attributes[kMaxAttributesPerType];
};
static_assert(offsetof(TypeDictionary, flags) == 4);
static_assert(offsetof(TypeDictionary, textFlag) == 552);
static_assert(offsetof(TypeDictionary, attributeCount) == 560);
static_assert(offsetof(TypeDictionary, attributes) == 634);

// Selection tables for entity iteration: one byte per minor type, 1 = selected.
constexpr std::size_t kDiagramTypeTableSize = 294;
constexpr std::size_t kSymbolTypeTableSize = 1217;
constexpr std::size_t kDefinitionTypeTableSize = 1387;

// One entry of the host's definition-type table, which the host hands to the start of a load
// run: entry n describes definition type n.
#pragma pack(push, 1)
struct DefinitionTypeEntry {
    std::uint8_t hostByte0;
    std::uint8_t usable;        // non-zero: definitions of the type may be used
    std::uint8_t hostBytes2[12];
};
#pragma pack(pop)
static_assert(sizeof(DefinitionTypeEntry) == 14);
static_assert(offsetof(DefinitionTypeEntry, hostByte0) == 0);
static_assert(offsetof(DefinitionTypeEntry, usable) == 1);
static_assert(offsetof(DefinitionTypeEntry, hostBytes2) == 2);

// The entity-type mask that KIVODBIO_FullMask builds from the three tables.
struct EntityTypeMask {
    std::uint8_t bytes[12];
};
static_assert(sizeof(EntityTypeMask) == 12);

// Relationship-type mask: one byte per relationship type, 1 = selected.
constexpr std::size_t kRelTypeMaskSize = 194;
constexpr int kHighestRelType = 194;

// Relationship types that the module names.
constexpr int kRelDiagramToSymbol = 2;
constexpr int kRelSymbolToDiagram = 3;
constexpr int kRelSymbolToDefinition = 16;

// The reverse record of a relationship of type t has type t XOR 1.
constexpr int ReverseRelType(int t) { return t ^ 1; }

// A symbol's entity as a diagram file holds it: the host's 16-bit layout, 414 bytes.
// Copy16To32Entity turns it into an EntityRecord.
constexpr std::size_t kEntity16Size = 414;
constexpr std::uint8_t kEntity16FlagExtendedConnections = 8;  // enables connection kinds 22-25

struct Entity16 {
    std::uint16_t refSymbol;      // number of another symbol in the file, 0xFFFF for none
    std::uint8_t hostBytes2[12];
    std::uint8_t flags;
    std::uint8_t hostBytes15[67];
    char name[kEntityNameMax + 1];
    std::uint8_t hostBytes163[47];
    std::uint16_t connectionElement;  // compared with field E of kind-21 connections
    std::uint8_t hostBytes212[18];
    DdId ddId;
    DdId definitionId;            // the definition that the symbol stands for; 0 = none
    std::uint8_t hostBytes238[4];
    std::uint16_t majorType;
    std::uint16_t minorType;
    std::uint8_t hostBytes246[168];
};
static_assert(sizeof(Entity16) == kEntity16Size);
static_assert(offsetof(Entity16, refSymbol) == 0);
static_assert(offsetof(Entity16, flags) == 14);
static_assert(offsetof(Entity16, name) == 82);
static_assert(offsetof(Entity16, connectionElement) == 210);
static_assert(offsetof(Entity16, ddId) == 230);
static_assert(offsetof(Entity16, definitionId) == 234);
static_assert(offsetof(Entity16, majorType) == 242);
static_assert(offsetof(Entity16, minorType) == 244);

#pragma pack(pop)
