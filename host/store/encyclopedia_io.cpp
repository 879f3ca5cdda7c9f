// Raw content of an encyclopedia, for export and import.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/store/encyclopedia.h"
#include "host/store/entity_rows.h"
#include "host/store/folder_file_moves.h"
#include "host/store/memos.h"
#include "host/store/store_location.h"
#include "host/store/store_schema.h"
#include "host/store/table_file.h"

namespace kivohost {

namespace {

using namespace store;

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

// Shared by reading and writing. Null means that resolving or opening failed; the finer error code
// is dropped, since callers here pass on only the text.
std::unique_ptr<Database> OpenForContent(const EncyclopediaLocation& where, std::string* error) {
    std::string databasePath;
    OpenError code = kOpenOk;
    if (!ResolveLocation(where, &databasePath, &code, error)) return nullptr;
    return Database::OpenExisting(databasePath, &code, error);
}

// Sets no error text itself; ReadEncyclopedia fills that in. The content is touched only when all
// three values were read and the kind lies in 0 to 2.
bool ReadStoreValues(Database& db, EncyclopediaContent* content) {
    std::int64_t kind = -1, counter0 = 0, counter1 = 0;
    if (!ReadMeta(db, kMetaKind, &kind) || !ReadMeta(db, kMetaCounter0, &counter0) ||
        !ReadMeta(db, kMetaCounter1, &counter1) || kind < 0 ||
        kind > static_cast<int>(StoreKind::kNamed)) {
        return false;
    }
    content->kind = static_cast<StoreKind>(kind);
    content->identityCounter0 = static_cast<std::uint32_t>(counter0);
    content->identityCounter1 = static_cast<std::uint32_t>(counter1);
    return true;
}

bool ReadEntities(Database& db, std::vector<RawEntity>* entities) {
    // The ddid comes last to settle the order of entities that share major, type number and name,
    // so that repeated exports list them alike.
    Statement s =
        db.Prepare("SELECT record, memoref FROM entity ORDER BY major, typenum, name, ddid");
    while (s.Step()) {
        RawEntity entity;
        entity.record = EntityRecord{};
        const std::string_view bytes = s.Blob(0);
        // A stored record shorter than EntityRecord leaves the remaining bytes as initialized, and
        // a longer one is cut. An empty one is skipped, as its data pointer may be null.
        if (!bytes.empty()) {
            std::memcpy(&entity.record, bytes.data(), std::min(bytes.size(), sizeof(EntityRecord)));
        }
        entity.memoReference = static_cast<std::uint32_t>(s.Int(1));
        entities->push_back(entity);
    }
    // Step() also ends the loop when a read breaks off, so without this test a damaged table would
    // pass for a shorter one. The memo and relationship readers end the same way.
    return !s.failed();
}

bool ReadMemos(Database& db, std::vector<RawMemo>* memos) {
    Statement s = db.Prepare("SELECT ref, text FROM memo ORDER BY ref");
    while (s.Step()) {
        // The text is copied by its length, so a zero byte inside it does not end it.
        memos->push_back(RawMemo{static_cast<std::uint32_t>(s.Int(0)), std::string(s.Blob(1))});
    }
    return !s.failed();
}

bool ReadRelationships(Database& db, std::vector<RawRelationship>* relationships) {
    // No condition on the deleted column: marked records are part of the raw content and keep
    // their place among the others.
    Statement s =
        db.Prepare("SELECT from_end, to_end, type, deleted FROM relationship ORDER BY row");
    while (s.Step()) {
        relationships->push_back(RawRelationship{static_cast<DdId>(s.Int(0)),
                                                 static_cast<DdId>(s.Int(1)),
                                                 static_cast<int>(s.Int(2)), s.Int(3) != 0});
    }
    return !s.failed();
}

// A directory store's own files: every plain file of its folder but the database's.
bool ReadFolderFiles(const std::string& folder, std::vector<RawFile>* files,
                     std::string* error) {
    std::error_code ec;
    std::vector<std::string> names;
    // A folder that cannot be opened gives no entries at all; the check of ec after the loop tells
    // that from an empty folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        // Subfolders, and entries whose type cannot be determined, are passed over without an
        // error.
        if (!entry.is_regular_file(typeError) || !IsPlainFileName(name) ||
            IsStoreDatabaseFileName(name)) {
            continue;
        }
        names.push_back(name);
    }
    if (ec) {
        SetError(error, "cannot list " + folder + ": " + ec.message());
        return false;
    }
    // The file system lists entries in no particular order, while the content promises name order.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The input stream is tested, not the output: copying an empty file sets the failure flag
        // on the output stream only, so an empty file is kept with no bytes, while one that did
        // not open is refused.
        if (!in) {
            SetError(error, "cannot read " + folder + "/" + name);
            return false;
        }
        files->push_back(RawFile{name, bytes.str()});
    }
    return true;
}

}  // namespace

// Opens the database, settles pending file moves, then reads the tables and the files. On failure
// the content may be partly filled and is not to be used.
bool ReadEncyclopedia(const EncyclopediaLocation& where, EncyclopediaContent* content,
                      std::string* error) {
    auto db = OpenForContent(where, error);
    if (db == nullptr) return false;
    // A diagram save or an import that died after its commit has its files moved in place
    // first, so that the folder is read as the store has it.
    std::int64_t kind = -1;
    // This early look at the kind only decides whether to settle; ReadStoreValues reads it again
    // inside the transaction. A named store is left out because its place is a name and not a
    // folder.
    if (!where.named && ReadMeta(*db, kMetaKind, &kind) &&
        kind == static_cast<int>(StoreKind::kDirectory)) {
        SettleFolderFiles(*db, TrimTrailingSeparators(where.place), false, nullptr);
    }
    *content = EncyclopediaContent{};
    // One read transaction: the content is one consistent state even while others write.
    bool ok = db->Execute("BEGIN") && ReadStoreValues(*db, content) &&
              ReadEntities(*db, &content->entities) && ReadMemos(*db, &content->memos) &&
              ReadRelationships(*db, &content->relationships);
    // The recorded kind decides where files are read from, not the location: a directory store of
    // kind 1 has its files in the database, just like a named one.
    if (ok && content->kind == StoreKind::kDirectory) {
        ok = ReadFolderFiles(TrimTrailingSeparators(where.place), &content->files, error);
    } else if (ok) {
        ok = ListTableFiles(*db, &content->files);
    }
    // A text from listing or reading the folder is kept; the table readers set none, so the
    // database's last error stands in. It is fetched before COMMIT, which could replace it. The
    // caller's text must be empty beforehand for this to work.
    if (!ok && error != nullptr && error->empty()) *error = db->LastError();
    // Runs after a failure as well, to end the read transaction; as nothing was written,
    // committing and rolling back come to the same.
    db->Execute("COMMIT");
    return ok;
}

// Everything one import holds. The transaction is declared after the database it works on, so it
// is destroyed first, while the database is still open.
struct EncyclopediaWriter::State {
    EncyclopediaLocation where;
    std::unique_ptr<Database> db;
    std::unique_ptr<WriteTransaction> transaction;
    StoreKind kind = StoreKind::kDirectory;
    std::map<std::string, std::string> files;  // written at Commit, where the kind says
    std::vector<std::string> staged;           // aside files of an import not committed
    bool committed = false;

    ~State() {
        // Runs before the members are destroyed. Commit empties the list once the database has
        // committed, so only an import that was given up has its aside files removed here.
        for (const auto& path : staged)
            ::unlink(path.c_str());
    }

    // Returns false in every case, so that callers can write "done || Fail(error)" and have the
    // error fetched only on failure.
    bool Fail(std::string* error) {
        SetError(error, db->LastError());
        return false;
    }
};

EncyclopediaWriter::EncyclopediaWriter() = default;
EncyclopediaWriter::~EncyclopediaWriter() = default;

bool EncyclopediaWriter::UnderWay() const {
    return state_ != nullptr && !state_->committed;
}

// The state is built aside and handed over last, so a failed Begin leaves the writer unused and it
// can be tried again. After a Commit the state stays, so one writer serves one import.
bool EncyclopediaWriter::Begin(const EncyclopediaLocation& where, std::string* error) {
    if (state_ != nullptr) {
        SetError(error, "an import is already under way");
        return false;
    }
    auto state = std::make_unique<State>();
    state->where = where;
    state->db = OpenForContent(where, error);
    if (state->db == nullptr) return false;
    state->transaction = std::make_unique<WriteTransaction>(*state->db);
    std::int64_t kind = -1;
    // The kind is read inside the transaction that will later write, and it stands unless
    // WriteKind changes it.
    if (!state->transaction->started() || !ReadMeta(*state->db, kMetaKind, &kind)) {
        return state->Fail(error);
    }
    state->kind = static_cast<StoreKind>(kind);
    state_ = std::move(state);
    return true;
}

bool EncyclopediaWriter::WriteKind(StoreKind kind, std::string* error) {
    if (!UnderWay()) {
        SetError(error, "no import under way");
        return false;
    }
    // For a folder, kNamed gives true against false and is refused, while kDirectoryFilesViaStore
    // gives false against false and passes.
    if ((kind == StoreKind::kNamed) != state_->where.named) {
        SetError(error, state_->where.named ? "a named encyclopedia stays a named one"
                                            : "a folder's encyclopedia cannot become a named one");
        return false;
    }
    if (!WriteMeta(*state_->db, kMetaKind, static_cast<int>(kind))) return state_->Fail(error);
    // Commit goes by this value to place the files, so WriteKind may come before or after
    // WriteFile.
    state_->kind = kind;
    return true;
}

bool EncyclopediaWriter::WriteCounters(std::uint32_t counter0, std::uint32_t counter1,
                                       std::string* error) {
    if (!UnderWay()) {
        SetError(error, "no import under way");
        return false;
    }
    if (!WriteMeta(*state_->db, kMetaCounter0, counter0) ||
        !WriteMeta(*state_->db, kMetaCounter1, counter1)) {
        return state_->Fail(error);
    }
    return true;
}

bool EncyclopediaWriter::WriteEntity(const EntityRecord& record, std::uint32_t memoReference,
                                     std::string* error) {
    if (!UnderWay()) {
        SetError(error, "no import under way");
        return false;
    }
    return PutEntity(*state_->db, record, memoReference) || state_->Fail(error);
}

bool EncyclopediaWriter::WriteMemo(std::uint32_t reference, std::string_view text,
                                   std::string* error) {
    if (!UnderWay() || reference == 0) {
        SetError(error,
                 !UnderWay() ? "no import under way" : "memo reference 0 names no memo");
        return false;
    }
    // The namespace is needed: inside this class the plain name means this method itself.
    return store::WriteMemo(*state_->db, reference, text) || state_->Fail(error);
}

bool EncyclopediaWriter::WriteRelationship(const RawRelationship& relationship,
                                           std::string* error) {
    if (!UnderWay()) {
        SetError(error, "no import under way");
        return false;
    }
    // The row column, by which ReadRelationships sorts, is not given and is left to the database.
    // The mark is stored as 1 or 0, and reading takes anything but 0 as deleted.
    const bool written =
        state_->db
            ->Prepare(
                "INSERT INTO relationship(from_end, to_end, type, deleted) VALUES(?, ?, ?, ?)")
            .Bind(1, relationship.fromEnd)
            .Bind(2, relationship.toEnd)
            .Bind(3, relationship.type)
            .Bind(4, relationship.deleted ? 1 : 0)
            .Run();
    return written || state_->Fail(error);
}

bool EncyclopediaWriter::WriteFile(std::string_view name, std::string_view bytes,
                                   std::string* error) {
    if (!UnderWay()) {
        SetError(error, "no import under way");
        return false;
    }
    // Commit joins the name to the folder, so a name such as "../x" would end up outside it.
    if (!IsPlainFileName(name)) {
        SetError(error, "not a plain file name: " + std::string(name));
        return false;
    }
    // Files wait in memory until Commit, and a second one of the same name replaces the first.
    state_->files[std::string(name)] = std::string(bytes);
    return true;
}

// Files kept in the database are written within the open transaction. Folder files are written
// aside, their moves recorded in that transaction, and moved only after it has committed. When a
// step before that fails, the import stays uncommitted, and destroying the writer rolls it back.
bool EncyclopediaWriter::Commit(std::string* error) {
    if (state_ == nullptr || state_->committed) {
        SetError(error, "no import under way");
        return false;
    }
    State& state = *state_;
    if (state.kind != StoreKind::kDirectory) {
        for (const auto& [name, bytes] : state.files) {
            if (!PutTableFile(*state.db, name, bytes)) return state.Fail(error);
        }
    } else {
        // Folder files lie aside, each with the record of its move into place, until the
        // database has committed: a failed import leaves no new file behind, and one that
        // dies after its commit leaves moves that the next open of the store finishes.
        const std::string folder = TrimTrailingSeparators(state.where.place);
        for (const auto& [name, bytes] : state.files) {
            const std::string aside = AsideName(name, kStoreStagingSuffix);
            const std::string path = folder + "/" + aside;
            if (!WriteAsideFile(path, bytes)) {
                SetError(error, "cannot write " + path);
                return false;
            }
            // Noted before the move is recorded, so that the aside file is still removed when
            // recording fails.
            state.staged.push_back(path);
            if (!RecordFolderFileMove(*state.db, name, aside)) return state.Fail(error);
        }
    }
    if (!state.transaction->Commit()) return state.Fail(error);
    // From here on the aside files are the only copies of committed content. The list is cleared
    // so that the destructor does not delete them before they are moved.
    state.committed = true;
    state.staged.clear();
    // The transaction refers to the database, so it has to go before the database is closed below.
    state.transaction.reset();
    // False at this point does not mean the import was undone: the database has committed, and the
    // recorded moves remain for a later attach or read to finish. A second Commit is refused.
    const bool moved = state.kind != StoreKind::kDirectory ||
                       SettleFolderFiles(*state.db, TrimTrailingSeparators(state.where.place),
                                         false, error);
    // A committed import holds the database no longer: closed by its last user, the database
    // takes in its write-ahead log and is whole in its own file.
    state.db.reset();
    return moved;
}

}  // namespace kivohost
