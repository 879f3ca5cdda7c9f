/*
 * Keeps memo texts in the memo table and hands the memo of the entity read last to the module.
 * ReadMemosWith fills a batch of rows ahead of time; KIVODBIO_ReadEntityMemo serves from such a
 * row when it can and otherwise queries through ReadMemo. References link the entity and memo
 * tables, so a new number is chosen, and an old memo deleted, only after looking at the entities
 * as well.
 */
#include "host/store/memos.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/entity_delivery.h"
#include "host/store/store_errors.h"

namespace kivohost::store {

StoreStatus ReadMemo(Database& db, std::uint32_t reference, std::string* text) {
    Statement s = db.Prepare("SELECT text FROM memo WHERE ref = ?");
    s.Bind(1, reference);
    // Step gives false both for no row and for an error; failed() tells them apart.
    if (!s.Step()) return s.failed() ? StoreStatus::kFailed : StoreStatus::kMissing;
    *text = std::string(s.Blob(0));
    return StoreStatus::kFound;
}

namespace {

constexpr std::size_t kMemosPerStatement = 32;

// Marks rows[from, to) as read with their memos, the memos found being given by `texts`
// (reference, text), sorted by reference.
void MarkMemosRead(std::vector<EntityRow>& rows, std::size_t from, std::size_t to,
                   std::vector<std::pair<std::uint32_t, std::string>>& texts) {
    for (std::size_t i = from; i < to; ++i) {
        EntityRow& row = rows[i];
        // Set even when no memo turns up, so that a later read knows the lookup was done and does
        // not query again.
        row.memoRead = true;
        // The search relies on the statement's ORDER BY ref. The text is copied below, not moved,
        // because several rows may name one memo.
        const auto found = std::lower_bound(
            texts.begin(), texts.end(), row.memoReference,
            [](const auto& text, std::uint32_t reference) { return text.first < reference; });
        // The search stops at the first reference not below the wanted one: with texts 3 and 9, a
        // row naming 5 lands on 9 and counts as not found.
        row.memoFound = row.memoReference != 0 && found != texts.end() &&
                        found->first == row.memoReference;
        if (row.memoFound) row.memo = found->second;
    }
}

}  // namespace

void ReadMemosWith(Database& db, std::vector<EntityRow>& rows) {
    // A failure met here is not the caller's: the memo's own read meets it again.
    const std::string errorBefore = LastStoreError();
    for (std::size_t start = 0; start < rows.size(); start += kMemosPerStatement) {
        // Seventy rows take three statements: rows 0 to 31, 32 to 63 and 64 to 69.
        const std::size_t end = std::min(rows.size(), start + kMemosPerStatement);
        // Parameters left unbound are NULL, which no reference equals.
        Statement s = db.Prepare(
            "SELECT ref, text FROM memo WHERE ref IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
            " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ORDER BY ref");
        static_assert(kMemosPerStatement == 32);
        int parameter = 0;
        for (std::size_t i = start; i < end; ++i) {
            // Only rows with a memo use up a parameter: references 7, 0, 9 bind 7 to the first and
            // 9 to the second.
            if (rows[i].memoReference != 0) s.Bind(++parameter, rows[i].memoReference);
        }
        std::vector<std::pair<std::uint32_t, std::string>> texts;
        while (s.Step()) {
            texts.emplace_back(static_cast<std::uint32_t>(s.Int(0)), std::string(s.Blob(1)));
        }
        // Earlier batches keep their memos; this one and those after it stay with memoRead unset.
        if (s.failed()) {
            RecordStoreError(errorBefore);
            return;
        }
        MarkMemosRead(rows, start, end, texts);
    }
}

bool WriteMemo(Database& db, std::uint32_t reference, std::string_view text) {
    return db.Prepare("INSERT OR REPLACE INTO memo(ref, text) VALUES(?, ?)")
        .Bind(1, reference)
        .BindBlob(2, text)
        .Run();
}

std::uint32_t NewMemoReference(Database& db) {
    // Entities count too, since one may name a reference that has no memo, and a new memo under
    // that number would become its text. With highest values 12 and 15 the result is 16; with both
    // tables empty it is 1.
    Statement s = db.Prepare(
        "SELECT MAX(IFNULL((SELECT MAX(ref) FROM memo), 0),"
        " IFNULL((SELECT MAX(memoref) FROM entity), 0))");
    if (!s.Step()) return 0;
    const std::int64_t highest = s.Int(0);
    // The largest 32-bit value is refused because adding one would wrap to 0, which means no memo.
    if (highest < 0 || highest >= std::numeric_limits<std::uint32_t>::max()) return 0;
    return static_cast<std::uint32_t>(highest + 1);
}

bool CountMemoUsers(Database& db, std::uint32_t reference, std::int64_t* count) {
    Statement s = db.Prepare("SELECT COUNT(*) FROM entity WHERE memoref = ?");
    s.Bind(1, reference);
    // COUNT gives a row even when nothing matches, so a missing row means failure.
    if (!s.Step()) return false;
    *count = s.Int(0);
    return true;
}

bool DeleteMemoIfUnused(Database& db, std::uint32_t reference) {
    std::int64_t users = 0;
    // Reference 0 has nothing to delete and succeeds without a query; a failed count gives false
    // and deletes nothing.
    if (reference == 0 || !CountMemoUsers(db, reference, &users)) return reference == 0;
    if (users > 0) return true;
    return db.Prepare("DELETE FROM memo WHERE ref = ?").Bind(1, reference).Run();
}

void SetMemoReferenceText(ControlBlock* cb, const OpenStore& store, std::uint32_t reference) {
    // Zeroing first terminates shorter numbers, as to_chars writes no terminator.
    std::memset(cb->memoReference, 0, sizeof cb->memoReference);
    if (store.named()) return;
    char digits[16] = {};
    const char* end = std::to_chars(digits, digits + sizeof digits, reference).ptr;
    std::memcpy(cb->memoReference, digits,
                std::min<std::size_t>(static_cast<std::size_t>(end - digits),
                                      sizeof cb->memoReference));
}

std::string_view BoundedMemoText(const char* memo) {
    if (memo == nullptr) return {};
    // The scan stops at the limit, so a longer text is cut there.
    return std::string_view(memo, strnlen(memo, static_cast<std::size_t>(kMemoTextLimit)));
}

}  // namespace kivohost::store

using namespace kivohost::store;

// Reads the memo of the entity read last (by the iteration or by a lookup by ddId).
KIVO_HOST_API int KIVODBIO_ReadEntityMemo(ControlBlock* cb, char* memo, int) {
    return GuardedCall(kGuardedFailure, [&]() -> int {
        constexpr int kNoEntityRead = 1;
        constexpr int kMemoUnreadable = 2;
        OpenStore* store = OpenStoreOf(cb);
        if (store == nullptr || memo == nullptr || !store->hasLastRead) return kNoEntityRead;
        const EntityRow* row = ServedLastRead(*store, store->lastRead);
        // Declared outside the branch because row may point to it until the end.
        EntityRow fetched;
        if (row == nullptr) {
            const StoreStatus entity = FetchEntityById(*store->db, store->lastRead, &fetched);
            if (entity != StoreStatus::kFound) return ResultOf(entity, kNoEntityRead);
            row = &fetched;
        }
        store->entities.memosWanted = true;
        // Done before the memo is looked up, so the control block has the reference even when the
        // text turns out unreadable.
        SetMemoReferenceText(cb, *store, row->memoReference);
        std::string_view text;
        std::string read;
        // An entity with reference 0 passes both branches and gives an empty text with result 0.
        if (row->memoReference != 0 && row->memoRead) {
            if (!row->memoFound) return kMemoUnreadable;
            text = row->memo;
        } else if (row->memoReference != 0) {
            const StoreStatus memoStatus = ReadMemo(*store->db, row->memoReference, &read);
            if (memoStatus != StoreStatus::kFound) return ResultOf(memoStatus, kMemoUnreadable);
            text = read;
        }
        // The caller's buffer needs room for kMemoTextLimit bytes and the terminator.
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(kMemoTextLimit));
        if (length > 0) std::memcpy(memo, text.data(), length);
        memo[length] = '\0';
        return 0;
    });
}
