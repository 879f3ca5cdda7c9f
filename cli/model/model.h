// The model of one encyclopedia as the kivo command reads it from and writes it to JSON:
// plain data, nothing of the store. docs/model-format.md describes the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/host/kivo_types.h"

namespace kivocli {

enum class StoreKind { Directory, Named };

struct StoreModel {
    StoreKind kind = StoreKind::Directory;
    std::string name;            // the store's name when kind is Named
    bool filesViaStore = false;  // diagram files kept inside the database
};

struct IdentityModel {
    std::uint32_t counter = 0;        // the store's first identity counter
    std::uint32_t secondCounter = 0;  // the store's second identity counter
};

using Attribute = std::pair<std::string, std::string>;

// A memo: either attributes in order (built into sections by the memo library) or the exact
// text, any bytes.
struct MemoModel {
    enum class Form { Attributes, Text };
    Form form = Form::Attributes;
    std::vector<Attribute> attributes;
    std::string text;

};

struct EntityModel {
    DdId ddId = 0;
    std::uint16_t majorType = 0;
    std::uint16_t minorType = 0;
    std::int32_t typeNumber = 0;    // the minor type unless given
    std::string name;
    std::uint8_t flags = 0;
    DdId definitionId = 0;
    std::optional<MemoModel> memo;  // absent: the entity has no memo
    std::string sharedMemo;         // entities naming the same reference share one memo
    bool rawTypes = false;          // types not checked against the metamodel (faulty entities)
    std::optional<std::string> record;  // the whole stored record, under the fields above
};

// A relationship and its reverse record: (from, to, type) and (to, from, type ^ 1).
struct RelationshipPair {
    DdId from = 0;
    DdId to = 0;
    std::uint16_t type = 0;
};

// One relationship record as the store holds it.
struct RelationshipRecord {
    DdId from = 0;
    DdId to = 0;
    std::uint16_t type = 0;
    bool deleted = false;  // marked as passed over
};

struct ConnectionModel {
    std::optional<std::uint16_t> index;  // element index; the next free one unless given
    std::uint16_t a = 0xFFFF;
    std::int8_t kind = 0;
    std::int8_t c = 0;
    std::uint16_t d = 0;  // xpEnt number of the symbol at the other end
    std::uint16_t e = 0xFFFF;
};

struct ElementModel {
    std::optional<std::uint16_t> index;
    std::uint16_t ref = 0xFFFF;
    std::int8_t byte2 = 0;
    std::int8_t byte3 = 0;
    std::uint16_t word4 = 0;
    std::uint16_t word6 = 0;
};

// A symbol of a diagram file. Its fields come from the symbol entity of the same ddId; the
// optional ones given here take their place (a file that disagrees with the store).
struct FileSymbolModel {
    DdId ddId = 0;
    std::optional<std::uint16_t> xpEnt;  // 1-based position in the file unless given
    std::optional<std::string> name;
    std::optional<std::uint16_t> majorType;
    std::optional<std::uint16_t> minorType;
    std::optional<DdId> definitionId;
    std::optional<MemoModel> memo;
    std::uint16_t refSymbol = 0xFFFF;
    std::uint8_t flags = 0;  // the 16-bit layout's flag byte
    std::uint16_t connectionElement = 0;
    std::optional<std::string> nameContinuation;
    std::vector<ConnectionModel> connections;
    std::vector<ElementModel> elements;
};

struct DiagramStructure {
    std::optional<std::uint16_t> highestSymbol;   // the highest xpEnt number unless given
    std::optional<std::uint16_t> highestElement;  // the highest element index unless given
    std::vector<FileSymbolModel> symbols;
};

struct RawRecord {
    std::int16_t type = 0;
    std::uint16_t index = 0;
    std::string payload;                 // bytes
    std::optional<std::int16_t> length;  // written instead of the payload's size when given
};

struct DiagramFileModel {
    enum class Form { Structure, Records, Bytes };
    std::string name;
    Form form = Form::Structure;
    DiagramStructure structure;
    std::vector<RawRecord> records;
    std::string bytes;
};

// A file of the encyclopedia that is not a diagram file (logs, ...).
struct PlainFile {
    std::string name;
    std::string bytes;
};

struct Model {
    StoreModel store;
    std::optional<IdentityModel> identity;  // absent: both counters at the highest ddId
    std::vector<EntityModel> entities;
    std::vector<RelationshipPair> relationships;
    std::vector<RelationshipRecord> relationshipRecords;
    std::vector<DiagramFileModel> diagramFiles;
    std::vector<PlainFile> files;
};

}  // namespace kivocli
