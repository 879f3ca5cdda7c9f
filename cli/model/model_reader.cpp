/*
 * Builds a Model from a parsed JSON document, top down: ReadModel hands each section of the root
 * to its own reader, and lists go through ReadList, which calls one reader per item. The object
 * readers check the field names with RequireObject, then fetch each number with its limits and
 * only afterwards narrow it to the field's type. A path text is handed down from reader to reader
 * so that a ModelError can name the entry and field. No state is kept between calls, and the first
 * fault ends the read by exception, so the caller never gets a partly filled model.
 */
#include "cli/model/model_reader.h"

#include <fstream>
#include <sstream>

#include "frame/host/records.h"

namespace kivocli {

namespace {

// The limits are 64-bit so that a number is compared at full width before the cast: 0xFFFFFFFF
// (4294967295) would not fit a signed 32-bit limit.
constexpr std::int64_t kMaxU8 = 0xFF;
constexpr std::int64_t kMaxU16 = 0xFFFF;
constexpr std::int64_t kMaxU32 = 0xFFFFFFFF;

// The range check comes before the cast, so 65536 is a fault and does not turn into 0. The
// fallback stands in for an absent field only; a given 0 stays 0.
std::uint16_t ReadU16(const Json& object, const std::string& path, const char* key,
                      std::uint16_t fallback) {
    return static_cast<std::uint16_t>(
        ReadOptionalInteger(object, path, key, 0, kMaxU16).value_or(fallback));
}

// Keeps an absent field apart from a given 0. The writer relies on the same difference: it leaves
// out an unset value but writes a 0 that is set.
std::optional<std::uint16_t> ReadOptionalU16(const Json& object, const std::string& path,
                                             const char* key) {
    const auto value = ReadOptionalInteger(object, path, key, 0, kMaxU16);
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

// An absent field reads as 0, which is the value the writer leaves out for these fields.
std::int8_t ReadS8(const Json& object, const std::string& path, const char* key) {
    return static_cast<std::int8_t>(
        ReadOptionalInteger(object, path, key, INT8_MIN, INT8_MAX).value_or(0));
}

// Settles the kind first, because the rules for name and filesViaStore depend on it. A combination
// the kind does not allow is refused here and never reaches the Model.
StoreModel ReadStore(const Json& root) {
    StoreModel store;
    const auto found = root.find("store");
    // Without a store section the model keeps whatever defaults StoreModel itself declares.
    if (found == root.end()) return store;
    const std::string path = "store";
    RequireObject(*found, path, {"kind", "name", "filesViaStore"});
    // A missing kind means directory, so a store that gives only a name fails the directory check
    // below; a named store has to say so.
    const std::string kind = ReadOptionalText(*found, path, "kind").value_or("directory");
    if (kind == "directory") {
        store.kind = StoreKind::Directory;
    } else if (kind == "named") {
        store.kind = StoreKind::Named;
    } else {
        throw ModelError(FieldPath(path, "kind"),
                         "unknown kind \"" + kind + "\" (directory or named)");
    }
    // Missing and empty names become the same empty text, so one test per kind covers both: a
    // named store refuses it, a directory store requires it.
    store.name = ReadOptionalText(*found, path, "name").value_or("");
    if (store.kind == StoreKind::Named && store.name.empty()) {
        throw ModelError(FieldPath(path, "name"), "a named store needs a name");
    }
    if (store.kind == StoreKind::Directory && !store.name.empty()) {
        throw ModelError(FieldPath(path, "name"), "only a named store has a name");
    }
    store.filesViaStore = ReadOptionalBool(*found, path, "filesViaStore").value_or(false);
    // Only true is refused for a named store; an explicit false says the same as leaving the field
    // out.
    if (store.kind == StoreKind::Named && store.filesViaStore) {
        throw ModelError(FieldPath(path, "filesViaStore"),
                         "a named store always keeps its files inside the database");
    }
    return store;
}

// The section as a whole is optional, but once it is there both counters are required: one counter
// without the other is a fault, not a 0.
std::optional<IdentityModel> ReadIdentity(const Json& root) {
    const auto found = root.find("identity");
    if (found == root.end()) return std::nullopt;
    const std::string path = "identity";
    RequireObject(*found, path, {"counter", "secondCounter"});
    IdentityModel identity;
    identity.counter = static_cast<std::uint32_t>(ReadInteger(*found, path, "counter", 0, kMaxU32));
    identity.secondCounter =
        static_cast<std::uint32_t>(ReadInteger(*found, path, "secondCounter", 0, kMaxU32));
    return identity;
}

// An array of pairs, unlike a JSON object, keeps the order of the attributes and allows a name
// twice: [["A","1"],["A","2"]] gives two attributes named A.
std::vector<Attribute> ReadAttributes(const Json& list, const std::string& path) {
    std::vector<Attribute> attributes;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        if (!item.is_array() || item.size() != 2 || !item[0].is_string() || !item[1].is_string()) {
            throw ModelError(ItemPath(path, i), "expected [name, value], two texts");
        }
        attributes.emplace_back(item[0].get<std::string>(), item[1].get<std::string>());
    }
    return attributes;
}

// One of "memo" (attributes), "memoText" or "memoHex"; at most one of them.
std::optional<MemoModel> ReadMemo(const Json& object, const std::string& path) {
    // Presence is counted, not content: an empty memoText beside a memoHex already makes two forms
    // and is refused.
    const int forms = static_cast<int>(object.contains("memo")) +
                      static_cast<int>(object.contains("memoText")) +
                      static_cast<int>(object.contains("memoHex"));
    if (forms > 1) throw ModelError(FieldPath(path, "memo"), "give memo, memoText or memoHex, not several");
    MemoModel memo;
    // An empty memo array still yields a memo, one with no attributes. That differs from nullopt
    // at the end, which means the entry has no memo at all.
    if (object.contains("memo")) {
        memo.form = MemoModel::Form::Attributes;
        memo.attributes = ReadAttributes(ReadOptionalArray(object, path, "memo"), FieldPath(path, "memo"));
        return memo;
    }
    // Text and hex share this form, as both end up as bytes in memo.text. The choice between them
    // is not remembered: the writer makes it again from the bytes, so a memoHex holding plain text
    // is written back as memoText.
    memo.form = MemoModel::Form::Text;
    if (auto text = ReadOptionalText(object, path, "memoText")) {
        memo.text = std::move(*text);
        return memo;
    }
    if (auto bytes = ReadOptionalHex(object, path, "memoHex")) {
        memo.text = std::move(*bytes);
        return memo;
    }
    return std::nullopt;
}

// An entity's ddId starts at 1, whereas definition may be 0, which is also what a missing
// definition becomes. Whether the definition refers to an existing entity is not looked at here.
EntityModel ReadEntity(const Json& item, const std::string& path) {
    RequireObject(item, path, {"ddId", "major", "minor", "typeNumber", "name", "flags",
                               "definition", "memo", "memoText", "memoHex", "sharedMemo", "rawTypes",
                               "record"});
    EntityModel entity;
    entity.ddId = static_cast<DdId>(ReadInteger(item, path, "ddId", 1, kMaxU32));
    entity.majorType = static_cast<std::uint16_t>(ReadInteger(item, path, "major", 0, kMaxU16));
    entity.minorType = static_cast<std::uint16_t>(ReadInteger(item, path, "minor", 0, kMaxU16));
    // Falls back to the minor type, so minor must be read before this line: minor 7 without a
    // typeNumber gives 7. The writer leaves the field out in exactly that case.
    entity.typeNumber = static_cast<std::int32_t>(
        ReadOptionalInteger(item, path, "typeNumber", INT32_MIN, INT32_MAX)
            .value_or(entity.minorType));
    entity.name = ReadOptionalText(item, path, "name").value_or("");
    entity.flags = static_cast<std::uint8_t>(ReadOptionalInteger(item, path, "flags", 0, kMaxU8).value_or(0));
    entity.definitionId =
        static_cast<DdId>(ReadOptionalInteger(item, path, "definition", 0, kMaxU32).value_or(0));
    entity.memo = ReadMemo(item, path);
    entity.sharedMemo = ReadOptionalText(item, path, "sharedMemo").value_or("");
    entity.rawTypes = ReadOptionalBool(item, path, "rawTypes").value_or(false);
    entity.record = ReadOptionalHex(item, path, "record");
    // The size is that of the decoded bytes, half the number of hex digits. Anything but a whole
    // EntityRecord is refused, since a shorter or longer text could not stand for one.
    if (entity.record && entity.record->size() != sizeof(EntityRecord)) {
        throw ModelError(FieldPath(path, "record"),
                         std::to_string(entity.record->size()) + " bytes, expected " +
                             std::to_string(sizeof(EntityRecord)));
    }
    return entity;
}

// All three fields are required, but 0 passes for from and to; whether the ids belong to entities
// is a check between entries and not made here.
RelationshipPair ReadRelationship(const Json& item, const std::string& path) {
    RequireObject(item, path, {"from", "to", "type"});
    RelationshipPair pair;
    pair.from = static_cast<DdId>(ReadInteger(item, path, "from", 0, kMaxU32));
    pair.to = static_cast<DdId>(ReadInteger(item, path, "to", 0, kMaxU32));
    pair.type = static_cast<std::uint16_t>(ReadInteger(item, path, "type", 0, kMaxU16));
    return pair;
}

// Takes the same three fields as a pair, plus a deleted mark that a pair cannot express. A missing
// mark means not deleted.
RelationshipRecord ReadRelationshipRecord(const Json& item, const std::string& path) {
    RequireObject(item, path, {"from", "to", "type", "deleted"});
    RelationshipRecord record;
    record.from = static_cast<DdId>(ReadInteger(item, path, "from", 0, kMaxU32));
    record.to = static_cast<DdId>(ReadInteger(item, path, "to", 0, kMaxU32));
    record.type = static_cast<std::uint16_t>(ReadInteger(item, path, "type", 0, kMaxU16));
    record.deleted = ReadOptionalBool(item, path, "deleted").value_or(false);
    return record;
}

// Only kind and d are required. The fallbacks are the values WriteConnection leaves out, so both
// sides must change together: kind 1 and d 2 alone give a = 65535, c = 0, e = 65535 and no index.
ConnectionModel ReadConnection(const Json& item, const std::string& path) {
    RequireObject(item, path, {"index", "a", "kind", "c", "d", "e"});
    ConnectionModel connection;
    connection.index = ReadOptionalU16(item, path, "index");
    connection.a = ReadU16(item, path, "a", 0xFFFF);
    connection.kind = static_cast<std::int8_t>(ReadInteger(item, path, "kind", INT8_MIN, INT8_MAX));
    connection.c = ReadS8(item, path, "c");
    connection.d = static_cast<std::uint16_t>(ReadInteger(item, path, "d", 0, kMaxU16));
    connection.e = ReadU16(item, path, "e", 0xFFFF);
    return connection;
}

// No field is required: an empty object gives ref 65535, zeros in the bytes and words, and an
// unset index. WriteElement leaves out these same values.
ElementModel ReadElement(const Json& item, const std::string& path) {
    RequireObject(item, path, {"index", "ref", "byte2", "byte3", "word4", "word6"});
    ElementModel element;
    element.index = ReadOptionalU16(item, path, "index");
    element.ref = ReadU16(item, path, "ref", 0xFFFF);
    element.byte2 = ReadS8(item, path, "byte2");
    element.byte3 = ReadS8(item, path, "byte3");
    element.word4 = ReadU16(item, path, "word4", 0);
    element.word6 = ReadU16(item, path, "word6", 0);
    return element;
}

// Name, types, definition and xpEnt stay unset when absent instead of taking a default, so later
// code can tell "not given" from 0 or an empty text. Unlike in ReadEntity, ddId 0 is accepted
// here.
FileSymbolModel ReadFileSymbol(const Json& item, const std::string& path) {
    RequireObject(item, path, {"ddId", "xpEnt", "name", "major", "minor", "definition", "memo",
                               "memoText", "memoHex", "refSymbol", "flags", "connectionElement",
                               "nameContinuation", "connections", "elements"});
    FileSymbolModel symbol;
    symbol.ddId = static_cast<DdId>(ReadInteger(item, path, "ddId", 0, kMaxU32));
    symbol.xpEnt = ReadOptionalU16(item, path, "xpEnt");
    symbol.name = ReadOptionalText(item, path, "name");
    symbol.majorType = ReadOptionalU16(item, path, "major");
    symbol.minorType = ReadOptionalU16(item, path, "minor");
    // The 64-bit value is narrowed only when present; a definition given as 0 is therefore set,
    // not absent.
    if (const auto definition = ReadOptionalInteger(item, path, "definition", 0, kMaxU32)) {
        symbol.definitionId = static_cast<DdId>(*definition);
    }
    symbol.memo = ReadMemo(item, path);
    symbol.refSymbol = ReadU16(item, path, "refSymbol", 0xFFFF);
    symbol.flags = static_cast<std::uint8_t>(ReadOptionalInteger(item, path, "flags", 0, kMaxU8).value_or(0));
    symbol.connectionElement = ReadU16(item, path, "connectionElement", 0);
    symbol.nameContinuation = ReadOptionalText(item, path, "nameContinuation");
    const std::string connectionsPath = FieldPath(path, "connections");
    const Json& connections = ReadOptionalArray(item, path, "connections");
    for (std::size_t i = 0; i < connections.size(); ++i) {
        // The index in the path is the position in the JSON list, not the connection's own index
        // field, so a fault can be located even when that field is missing.
        symbol.connections.push_back(ReadConnection(connections[i], ItemPath(connectionsPath, i)));
    }
    const std::string elementsPath = FieldPath(path, "elements");
    const Json& elements = ReadOptionalArray(item, path, "elements");
    for (std::size_t i = 0; i < elements.size(); ++i) {
        symbol.elements.push_back(ReadElement(elements[i], ItemPath(elementsPath, i)));
    }
    return symbol;
}

// A given length is stored as it is, negative or different from the payload size, so that a record
// can be described whose length field does not match its bytes.
RawRecord ReadRawRecord(const Json& item, const std::string& path) {
    RequireObject(item, path, {"type", "index", "payload", "length"});
    RawRecord record;
    record.type = static_cast<std::int16_t>(ReadInteger(item, path, "type", INT16_MIN, INT16_MAX));
    record.index = ReadU16(item, path, "index", 0);
    record.payload = ReadOptionalHex(item, path, "payload").value_or("");
    // Only when no length is given must the payload size fit a signed 16-bit length: 32767 bytes
    // pass, 32768 are refused.
    if (const auto length = ReadOptionalInteger(item, path, "length", INT16_MIN, INT16_MAX)) {
        record.length = static_cast<std::int16_t>(*length);
    } else if (record.payload.size() > static_cast<std::size_t>(INT16_MAX)) {
        throw ModelError(FieldPath(path, "payload"), "longer than 32767 bytes");
    }
    return record;
}

// The fields present decide the form: records, bytes, or a structure of symbols. The three exclude
// each other, and only the members belonging to the chosen form are filled.
DiagramFileModel ReadDiagramFile(const Json& item, const std::string& path) {
    RequireObject(item, path, {"name", "highestSymbol", "highestElement", "symbols", "records",
                               "bytes"});
    DiagramFileModel file;
    const auto name = ReadOptionalText(item, path, "name");
    // Only an absent name is refused at this point; an empty one gets through.
    if (!name) throw ModelError(FieldPath(path, "name"), "missing");
    file.name = *name;
    const bool hasRecords = item.contains("records");
    const bool hasBytes = item.contains("bytes");
    // Any of the three fields marks the structure form, and together they count once: symbols with
    // highestSymbol adds up to 1 below, symbols with bytes to 2, which is refused.
    const bool hasStructure = item.contains("symbols") || item.contains("highestSymbol") ||
                              item.contains("highestElement");
    if (static_cast<int>(hasRecords) + static_cast<int>(hasBytes) + static_cast<int>(hasStructure) > 1) {
        throw ModelError(path, "give symbols, records or bytes, not several");
    }
    if (hasRecords) {
        file.form = DiagramFileModel::Form::Records;
        const std::string recordsPath = FieldPath(path, "records");
        const Json& records = ReadOptionalArray(item, path, "records");
        for (std::size_t i = 0; i < records.size(); ++i) {
            file.records.push_back(ReadRawRecord(records[i], ItemPath(recordsPath, i)));
        }
    } else if (hasBytes) {
        file.form = DiagramFileModel::Form::Bytes;
        file.bytes = ReadOptionalHex(item, path, "bytes").value_or("");
    } else {
        // An entry with nothing but a name also lands here and becomes a structure without
        // symbols, its two highest numbers unset.
        file.form = DiagramFileModel::Form::Structure;
        file.structure.highestSymbol = ReadOptionalU16(item, path, "highestSymbol");
        file.structure.highestElement = ReadOptionalU16(item, path, "highestElement");
        const std::string symbolsPath = FieldPath(path, "symbols");
        const Json& symbols = ReadOptionalArray(item, path, "symbols");
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            file.structure.symbols.push_back(ReadFileSymbol(symbols[i], ItemPath(symbolsPath, i)));
        }
    }
    return file;
}

// Text and hex both end up in file.bytes, so the model does not record which was used. With
// neither given the file is empty.
PlainFile ReadPlainFile(const Json& item, const std::string& path) {
    RequireObject(item, path, {"name", "text", "bytes"});
    PlainFile file;
    const auto name = ReadOptionalText(item, path, "name");
    if (!name) throw ModelError(FieldPath(path, "name"), "missing");
    file.name = *name;
    if (item.contains("text") && item.contains("bytes")) {
        throw ModelError(path, "give text or bytes, not both");
    }
    if (auto text = ReadOptionalText(item, path, "text")) {
        file.bytes = std::move(*text);
    } else {
        file.bytes = ReadOptionalHex(item, path, "bytes").value_or("");
    }
    return file;
}

// Reads one list at the root, keeping its order. The empty parent path and the bare key are right
// only for such top-level lists; nested lists build their own paths. An absent key gives an empty
// vector.
template <typename T, typename ReadItem>
std::vector<T> ReadList(const Json& root, const char* key, ReadItem readItem) {
    std::vector<T> items;
    const Json& list = ReadOptionalArray(root, "", key);
    for (std::size_t i = 0; i < list.size(); ++i) items.push_back(readItem(list[i], ItemPath(key, i)));
    return items;
}

}  // namespace

// No section's reader looks at another section, so the order here only decides which fault is
// reported first when there are several.
Model ReadModel(const Json& root) {
    RequireObject(root, "", {"store", "identity", "entities", "relationships",
                             "relationshipRecords", "diagramFiles", "files"});
    Model model;
    model.store = ReadStore(root);
    model.identity = ReadIdentity(root);
    model.entities = ReadList<EntityModel>(root, "entities", ReadEntity);
    model.relationships = ReadList<RelationshipPair>(root, "relationships", ReadRelationship);
    model.relationshipRecords =
        ReadList<RelationshipRecord>(root, "relationshipRecords", ReadRelationshipRecord);
    model.diagramFiles = ReadList<DiagramFileModel>(root, "diagramFiles", ReadDiagramFile);
    model.files = ReadList<PlainFile>(root, "files", ReadPlainFile);
    return model;
}

Model ReadModelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ModelError("", "cannot be read");
    std::ostringstream content;
    // An empty file leaves the content empty, and the parse below then reports it as invalid JSON.
    content << in.rdbuf();
    Json root;
    // The try block covers the parse alone. Faults thrown by ReadModel are ModelErrors already and
    // pass to the caller with their field paths intact.
    try {
        root = Json::parse(content.str());
    } catch (const Json::parse_error& error) {
        throw ModelError("", std::string("not valid JSON: ") + error.what());
    }
    return ReadModel(root);
}

}  // namespace kivocli
