/*
 * Checks a whole model before use and throws ModelError at the first fault, with the path of the
 * entry and field. CheckModel goes through the store name, entities, relationship pairs and files
 * in that order, so an earlier group's fault hides later ones. The file name functions return the
 * fault as text instead of throwing, with an empty string for a good name, so that other code can
 * ask about a name without handling exceptions. Single relationship records are not checked here,
 * which leaves room for one-sided or unknown ones.
 */
#include "cli/model/model_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "cli/encyclopedia/encyclopedia_catalog.h"
#include "cli/model/memo_text.h"
#include "cli/model/model_error.h"
#include "frame/host/diagram_file_format.h"
#include "frame/host/records.h"
#include "frame/host/store_file_names.h"
#include "host/metamodel/metamodel.h"

namespace kivocli {

namespace {

// The text in quotes, control characters written as \xNN so that the message stays one line.
std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control
        // character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two digits and the ending zero: a tab becomes \x09.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Used to compare file names without case; messages still show the name as given.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Counts bytes, not letters, so a name in a multibyte encoding reaches the limit sooner.
void CheckName(const std::string& name, const std::string& path) {
    if (name.size() > kEntityNameMax) {
        throw ModelError(path, std::to_string(name.size()) + " characters, at most " +
                                   std::to_string(kEntityNameMax));
    }
}

void CheckEntityTypes(const EntityModel& entity, const std::string& path) {
    // Entities marked this way keep types the metamodel does not know, as when a model is made
    // from a store with faulty records.
    if (entity.rawTypes) return;
    // The major type comes first because the minor type is only meaningful within it, and its name
    // is needed for the second message.
    const char* majorName = kivohost::MajorTypeName(entity.majorType);
    if (majorName == nullptr) {
        throw ModelError(FieldPath(path, "major"), "unknown type " + std::to_string(entity.majorType));
    }
    if (!kivohost::IsKnownType(entity.majorType, entity.minorType)) {
        throw ModelError(FieldPath(path, "minor"), "unknown type " +
                                                       std::to_string(entity.minorType) + " of " +
                                                       majorName + " (" +
                                                       std::to_string(entity.majorType) + ")");
    }
}

// Only attribute lists are checked; a text memo may hold doubled attributes. The path in the error
// points to the later of the two, compared without case.
void CheckAttributesUnique(const MemoModel& memo, const std::string& path) {
    if (memo.form != MemoModel::Form::Attributes) return;
    if (const auto repeated = FindRepeatedAttribute(memo.attributes)) {
        throw ModelError(ItemPath(path, *repeated),
                         "attribute " + Quote(memo.attributes[*repeated].first) +
                             " given twice (memoText writes a memo with doubled attributes)");
    }
}

// Compares the model's form, not the text it would build: an attribute memo and a text memo with
// the same resulting bytes count as different. Attribute order and case matter too.
bool SameMemo(const MemoModel& a, const MemoModel& b) {
    if (a.form != b.form) return false;
    return a.form == MemoModel::Form::Attributes ? a.attributes == b.attributes : a.text == b.text;
}

void CheckEntities(const Model& model) {
    std::map<DdId, std::size_t> entityByDdId;
    std::map<std::string, std::size_t> memoGiverOfReference;
    for (std::size_t i = 0; i < model.entities.size(); ++i) {
        const EntityModel& entity = model.entities[i];
        const std::string path = ItemPath("entities", i);
        // emplace leaves an existing entry alone, so on a duplicate `found` still holds the first
        // entity with this ddId, which the message names.
        const auto [found, added] = entityByDdId.emplace(entity.ddId, i);
        if (!added) {
            throw ModelError(FieldPath(path, "ddId"), "duplicate ddId " + std::to_string(entity.ddId) +
                                                          " (also " +
                                                          ItemPath("entities", found->second) + ")");
        }
        CheckEntityTypes(entity, path);
        CheckName(entity.name, FieldPath(path, "name"));
        if (entity.memo) CheckAttributesUnique(*entity.memo, FieldPath(path, "memo"));
        // An entity may name a shared reference without giving its memo, so there is nothing to
        // compare.
        if (entity.sharedMemo.empty() || !entity.memo) continue;
        // Entities that name one shared reference may each give its memo, all alike.
        const auto [giver, isFirst] = memoGiverOfReference.emplace(entity.sharedMemo, i);
        // Each later memo is compared with the first one given. AssignMemos relies on this: it
        // lets a later giver overwrite the shared text, which changes nothing while all are alike.
        if (!isFirst && !SameMemo(*entity.memo, *model.entities[giver->second].memo)) {
            throw ModelError(FieldPath(path, "memo"), "differs from the memo of shared reference " +
                                                          Quote(entity.sharedMemo) + " given by " +
                                                          ItemPath("entities", giver->second));
        }
    }
}

void CheckRelationshipType(int type, const std::string& path) {
    if (!kivohost::IsKnownRelationType(type)) {
        throw ModelError(path, "unknown relationship type " + std::to_string(type));
    }
    // A pair stands for two records, the second with the reverse type, so both types must be
    // known. For type 6 this also looks up 7.
    if (!kivohost::IsKnownRelationType(ReverseRelType(type))) {
        throw ModelError(path, "the reverse type " + std::to_string(ReverseRelType(type)) +
                                   " of relationship type " + std::to_string(type) +
                                   " is unknown");
    }
}

// A record whose payload no reader holds ends a verification's reading of the file: the
// structure form writes only files that verification can read to their end.
void CheckNameContinuation(const std::optional<std::string>& continuation,
                           const std::string& path) {
    if (continuation && continuation->size() > static_cast<std::size_t>(kPayloadAreaSize)) {
        throw ModelError(path, std::to_string(continuation->size()) + " characters, at most " +
                                   std::to_string(kPayloadAreaSize) +
                                   " (give a longer record under records)");
    }
}

void CheckStoreName(const StoreModel& store) {
    // A directory store has no name to check.
    if (store.kind != StoreKind::Named) return;
    const std::string fault = FindStoreNameFault(store.name);
    if (!fault.empty()) throw ModelError(FieldPath("store", "name"), fault);
}

void CheckFileNames(const Model& model) {
    // One map serves both lists, so a diagram file "A.DAT" and a plain file "a.dat" collide. The
    // value is the path of the first entry, for the message.
    std::map<std::string, std::string> pathByName;
    const auto checkOne = [&](const std::string& name, const std::string& path,
                              const std::string& fault) {
        // The fault comes in from the caller because diagram files and plain files follow
        // different rules. It is tested before the name is entered in the map.
        if (!fault.empty()) throw ModelError(FieldPath(path, "name"), Quote(name) + ": " + fault);
        const auto [found, added] = pathByName.emplace(Lowered(name), path);
        if (!added) {
            throw ModelError(FieldPath(path, "name"), Quote(name) + " is also the name of " +
                                                          found->second);
        }
    };
    for (std::size_t i = 0; i < model.diagramFiles.size(); ++i) {
        checkOne(model.diagramFiles[i].name, ItemPath("diagramFiles", i),
                 FindDiagramFileNameFault(model.diagramFiles[i].name));
        // Symbols are checked along with their file. Their name and memo are optional replacements
        // for the entity's own, so CheckEntities has not seen them.
        const DiagramStructure& structure = model.diagramFiles[i].structure;
        for (std::size_t j = 0; j < structure.symbols.size(); ++j) {
            const std::string symbolPath =
                ItemPath(FieldPath(ItemPath("diagramFiles", i), "symbols"), j);
            if (structure.symbols[j].name) {
                CheckName(*structure.symbols[j].name, FieldPath(symbolPath, "name"));
            }
            CheckNameContinuation(structure.symbols[j].nameContinuation,
                                  FieldPath(symbolPath, "nameContinuation"));
            if (structure.symbols[j].memo) {
                CheckAttributesUnique(*structure.symbols[j].memo, FieldPath(symbolPath, "memo"));
            }
        }
    }
    for (std::size_t i = 0; i < model.files.size(); ++i) {
        checkOne(model.files[i].name, ItemPath("files", i),
                 FindPlainFileNameFault(model.files[i].name));
    }
}

}  // namespace

// The tests run in order and the first that fails gives the reason. They refuse what could lead
// out of the encyclopedia's folder before looking at length and reserved names.
std::string FindFileNameFault(std::string_view name, std::size_t maxLength) {
    if (name.empty()) return "empty";
    // A single dot has no separator and no "..", so the tests below would let it through.
    if (name == ".") return "names the encyclopedia's folder itself";
    if (name.find_first_of("/\\") != std::string_view::npos) return "holds a path separator";
    if (name.find(':') != std::string_view::npos) return "holds a drive";
    // Refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.find("..") != std::string_view::npos) return "holds \"..\"";
    // Zero would also count as a control character below; testing it first gives the more exact
    // message.
    if (name.find('\0') != std::string_view::npos) return "holds a zero byte";
    const auto control = std::find_if(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control != name.end()) return "holds a control character";
    if (name.size() > maxLength) {
        return std::to_string(name.size()) + " characters, at most " + std::to_string(maxLength);
    }
    if (IsStoreDatabaseFileName(name)) return "is reserved for the store's database and its files";
    return "";
}

std::string FindPlainFileNameFault(std::string_view name) {
    return FindFileNameFault(name, kPlainFileNameMax);
}

// Applies the common rules with the shorter limit, then the error log's name, which a plain file
// may have.
std::string FindDiagramFileNameFault(std::string_view name) {
    const std::string fault = FindFileNameFault(name, kDiagramFileNameMax);
    if (!fault.empty()) return fault;
    if (IsStoreOwnFileName(name)) return "is reserved for the store's error log";
    return "";
}

// Returns normally only if no check throws. The model is not changed.
void CheckModel(const Model& model) {
    CheckStoreName(model.store);
    CheckEntities(model);
    for (std::size_t i = 0; i < model.relationships.size(); ++i) {
        CheckRelationshipType(model.relationships[i].type,
                              FieldPath(ItemPath("relationships", i), "type"));
    }
    CheckFileNames(model);
}

}  // namespace kivocli
