/*
 * Turns a Model into a JSON tree, the reverse of ReadModel: WriteModel fills the root section by
 * section, and PutList makes an array of each non-empty list through the writer for its items.
 * Optional fields are written when set, and many plain fields are left out when they hold the
 * value the reader would fill in. The omitted values here and the fallbacks in the reader are
 * therefore one agreement: changing either side alone alters models on their way through a file.
 */
#include "cli/model/model_writer.h"

#include <algorithm>


namespace kivocli {

namespace {

// Readable as a JSON text: printable ASCII with line ends and tabs.
bool IsPlainText(const std::string& bytes) {
    // Bytes from 0x7F up fail the test and send the whole text to hex, because JSON text must be
    // valid UTF-8 and arbitrary bytes need not be. An empty text passes.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0x20 && byte < 0x7F) || c == '\r' || c == '\n' || c == '\t';
    });
}

// Writes exactly one of the three memo keys, as ReadMemo refuses several. A memo with empty text
// still gets a memoText key, which keeps it apart from having no memo.
void PutMemo(const MemoModel& memo, Json* object) {
    if (memo.form == MemoModel::Form::Attributes) {
        // Starting from an array makes an empty attribute list come out as [] and not as null.
        Json attributes = Json::array();
        for (const auto& [name, value] : memo.attributes) attributes.push_back({name, value});
        (*object)["memo"] = attributes;
    } else if (IsPlainText(memo.text)) {
        (*object)["memoText"] = memo.text;
    } else {
        (*object)["memoHex"] = EncodeHex(memo.text);
    }
}

Json WriteEntity(const EntityModel& entity) {
    Json object = Json::object();
    object["ddId"] = entity.ddId;
    object["major"] = entity.majorType;
    object["minor"] = entity.minorType;
    // The reader fills a missing typeNumber from minor, so it is written only when the two differ:
    // minor 7 with typeNumber 7 needs no field, with 9 it does.
    if (entity.typeNumber != entity.minorType) object["typeNumber"] = entity.typeNumber;
    object["name"] = entity.name;
    if (entity.flags != 0) object["flags"] = entity.flags;
    if (entity.definitionId != 0) object["definition"] = entity.definitionId;
    if (entity.memo) PutMemo(*entity.memo, &object);
    if (!entity.sharedMemo.empty()) object["sharedMemo"] = entity.sharedMemo;
    if (entity.rawTypes) object["rawTypes"] = true;
    if (entity.record) object["record"] = EncodeHex(*entity.record);
    return object;
}

// An unset length stays out, leaving the reader to check the payload size; a set one is written
// even if it disagrees with the payload.
Json WriteRawRecord(const RawRecord& record) {
    Json object = Json::object();
    object["type"] = record.type;
    object["index"] = record.index;
    if (!record.payload.empty()) object["payload"] = EncodeHex(record.payload);
    if (record.length) object["length"] = *record.length;
    return object;
}

// Writes kind and d even when they are 0, since the reader requires both. The others are skipped
// at the reader's fallback, 0xFFFF for a and e and 0 for c.
Json WriteConnection(const ConnectionModel& connection) {
    Json object = Json::object();
    if (connection.index) object["index"] = *connection.index;
    if (connection.a != 0xFFFF) object["a"] = connection.a;
    object["kind"] = connection.kind;
    if (connection.c != 0) object["c"] = connection.c;
    object["d"] = connection.d;
    if (connection.e != 0xFFFF) object["e"] = connection.e;
    return object;
}

Json WriteElement(const ElementModel& element) {
    Json object = Json::object();
    if (element.index) object["index"] = *element.index;
    if (element.ref != 0xFFFF) object["ref"] = element.ref;
    if (element.byte2 != 0) object["byte2"] = element.byte2;
    if (element.byte3 != 0) object["byte3"] = element.byte3;
    if (element.word4 != 0) object["word4"] = element.word4;
    if (element.word6 != 0) object["word6"] = element.word6;
    return object;
}

// Fields held as optionals are tested for presence, so a major type set to 0 is written. The plain
// ones are tested against their fallback, so a refSymbol of 0xFFFF is not.
Json WriteFileSymbol(const FileSymbolModel& symbol) {
    Json object = Json::object();
    object["ddId"] = symbol.ddId;
    if (symbol.xpEnt) object["xpEnt"] = *symbol.xpEnt;
    if (symbol.name) object["name"] = *symbol.name;
    if (symbol.majorType) object["major"] = *symbol.majorType;
    if (symbol.minorType) object["minor"] = *symbol.minorType;
    if (symbol.definitionId) object["definition"] = *symbol.definitionId;
    if (symbol.memo) PutMemo(*symbol.memo, &object);
    if (symbol.refSymbol != 0xFFFF) object["refSymbol"] = symbol.refSymbol;
    if (symbol.flags != 0) object["flags"] = symbol.flags;
    if (symbol.connectionElement != 0) object["connectionElement"] = symbol.connectionElement;
    if (symbol.nameContinuation) object["nameContinuation"] = *symbol.nameContinuation;
    if (!symbol.connections.empty()) {
        // The reference leads to the array inside object, so pushes need no copying back. It is
        // finished with before the next key is added.
        Json& connections = object["connections"] = Json::array();
        for (const ConnectionModel& connection : symbol.connections) {
            connections.push_back(WriteConnection(connection));
        }
    }
    if (!symbol.elements.empty()) {
        Json& elements = object["elements"] = Json::array();
        for (const ElementModel& element : symbol.elements) elements.push_back(WriteElement(element));
    }
    return object;
}

Json WriteDiagramFile(const DiagramFileModel& file) {
    Json object = Json::object();
    object["name"] = file.name;
    // The symbols, records or bytes field is written even when empty, because the reader picks the
    // form by which field is present: an empty Records file without its records key would come
    // back as a Structure.
    switch (file.form) {
        case DiagramFileModel::Form::Structure: {
            if (file.structure.highestSymbol) object["highestSymbol"] = *file.structure.highestSymbol;
            if (file.structure.highestElement) {
                object["highestElement"] = *file.structure.highestElement;
            }
            Json& symbols = object["symbols"] = Json::array();
            for (const FileSymbolModel& symbol : file.structure.symbols) {
                symbols.push_back(WriteFileSymbol(symbol));
            }
            break;
        }
        case DiagramFileModel::Form::Records: {
            Json& records = object["records"] = Json::array();
            for (const RawRecord& record : file.records) records.push_back(WriteRawRecord(record));
            break;
        }
        case DiagramFileModel::Form::Bytes:
            object["bytes"] = EncodeHex(file.bytes);
            break;
    }
    return object;
}

Json WritePlainFile(const PlainFile& file) {
    Json object = Json::object();
    object["name"] = file.name;
    // An empty file counts as plain text and is written as an empty text field.
    if (IsPlainText(file.bytes)) {
        object["text"] = file.bytes;
    } else {
        object["bytes"] = EncodeHex(file.bytes);
    }
    return object;
}

// An empty list leaves no key at all, which ReadList turns back into an empty vector.
template <typename T, typename WriteItem>
void PutList(const std::vector<T>& items, const char* key, WriteItem writeItem, Json* root) {
    if (items.empty()) return;
    Json& list = (*root)[key] = Json::array();
    for (const T& item : items) list.push_back(writeItem(item));
}

}  // namespace

Json WriteModel(const Model& model) {
    Json root = Json::object();
    Json store = Json::object();
    store["kind"] = model.store.kind == StoreKind::Named ? "named" : "directory";
    // Written for named stores only, as the reader refuses a name on a directory store.
    if (model.store.kind == StoreKind::Named) store["name"] = model.store.name;
    if (model.store.filesViaStore) store["filesViaStore"] = true;
    root["store"] = store;
    if (model.identity) {
        root["identity"] = {{"counter", model.identity->counter},
                            {"secondCounter", model.identity->secondCounter}};
    }
    PutList(model.entities, "entities", WriteEntity, &root);
    // The JSON library makes an object, not an array, of a braced list whose items are all pairs
    // starting with a text; both lambdas here depend on that.
    PutList(model.relationships, "relationships", [](const RelationshipPair& pair) {
        return Json{{"from", pair.from}, {"to", pair.to}, {"type", pair.type}};
    }, &root);
    PutList(model.relationshipRecords, "relationshipRecords", [](const RelationshipRecord& r) {
        Json object = {{"from", r.from}, {"to", r.to}, {"type", r.type}};
        if (r.deleted) object["deleted"] = true;
        return object;
    }, &root);
    PutList(model.diagramFiles, "diagramFiles", WriteDiagramFile, &root);
    PutList(model.files, "files", WritePlainFile, &root);
    return root;
}

}  // namespace kivocli
