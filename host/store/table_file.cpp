/*
 * Keeps files as rows of the `file` table and lets them be used as platform files. OpenTableFile
 * loads a row's bytes into a TableFile and registers it; Read, Write and Seek then share one
 * position in that copy. Close opens the database again to store the copy, so no connection is
 * held while the file is open. AppendTableFile also opens its own connection, whereas PutTableFile
 * and ListTableFiles work on the caller's.
 */
#include "host/store/table_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "frame/host/win32.h"
#include "host/store/store_database.h"
#include "host/store/store_status.h"

namespace kivohost::store {

namespace {

StoreStatus ReadFileBytes(Database& db, const std::string& name, std::string* bytes) {
    Statement s = db.Prepare("SELECT bytes FROM file WHERE name = ?");
    s.BindBlob(1, name);
    // Step returns false both for no row and for an error. Keeping them apart lets AppendTableFile
    // create an absent file without replacing one it could not read.
    if (!s.Step()) return s.failed() ? StoreStatus::kFailed : StoreStatus::kMissing;
    *bytes = std::string(s.Blob(0));
    return StoreStatus::kFound;
}

std::unique_ptr<Database> OpenDatabase(const std::string& databasePath) {
    OpenError code = kOpenOk;
    return Database::OpenExisting(databasePath, &code, nullptr);
}

class TableFile : public FileBackend {
public:
    TableFile(std::string databasePath, std::string name, std::string bytes, bool writable)
        : databasePath_(std::move(databasePath)),
          name_(std::move(name)),
          bytes_(std::move(bytes)),
          writable_(writable) {}

    std::int32_t Read(void* buffer, std::uint32_t count) override {
        if (buffer == nullptr && count > 0) return -1;
        // A Seek may have left the position beyond the end; the test keeps the unsigned
        // subtraction from wrapping, and such a read returns 0. With 10 bytes, position 8 and
        // count 5, 2 bytes are read.
        const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t n = std::min<std::size_t>(
            {available, count, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())});
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<std::int32_t>(n);
    }

    std::int32_t Write(const void* buffer, std::uint32_t count) override {
        // The count is checked before the sum, and the end of the write must fit the signed 32-bit
        // results that Seek reports.
        if (!writable_ || (buffer == nullptr && count > 0) ||
            count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
            position_ + count >
                static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            return -1;
        }
        // Writing after a seek past the end fills the gap with zeros: 4 bytes, position 6 and
        // count 2 give 8 bytes, of which bytes 4 and 5 are zero.
        if (bytes_.size() < position_ + count) bytes_.resize(position_ + count, '\0');
        if (count > 0) std::memcpy(bytes_.data() + position_, buffer, count);
        position_ += count;
        dirty_ = true;
        return static_cast<std::int32_t>(count);
    }

    std::int32_t Seek(std::int32_t offset, int origin) override {
        std::int64_t base = 0;
        switch (origin) {
            case FILE_BEGIN:
                base = 0;
                break;
            case FILE_CURRENT:
                base = static_cast<std::int64_t>(position_);
                break;
            case FILE_END:
                base = static_cast<std::int64_t>(bytes_.size());
                break;
            default:
                return -1;
        }
        // The 64-bit sum cannot overflow. A target past the end is accepted, and a refused one
        // leaves the position as it was.
        const std::int64_t target = base + offset;
        if (target < 0 || target > std::numeric_limits<std::int32_t>::max()) return -1;
        position_ = static_cast<std::size_t>(target);
        return static_cast<std::int32_t>(target);
    }

    int Close() override {
        // A file created but not written needs nothing here, as OpenTableFile has already
        // committed its empty row.
        if (!dirty_) return 0;
        auto db = OpenDatabase(databasePath_);
        if (db == nullptr) return -1;
        WriteTransaction tx(*db);
        return tx.started() && PutTableFile(*db, name_, bytes_) && tx.Commit() ? 0 : -1;
    }

private:
    std::string databasePath_;
    std::string name_;
    std::string bytes_;
    std::size_t position_ = 0;
    bool writable_;
    bool dirty_ = false;
};

}  // namespace

bool PutTableFile(Database& db, const std::string& name, std::string_view bytes) {
    return db.Prepare("INSERT OR REPLACE INTO file(name, bytes) VALUES(?, ?)")
        .BindBlob(1, name)
        .BindBlob(2, bytes)
        .Run();
}

bool ListTableFiles(Database& db, std::vector<RawFile>* files) {
    Statement s = db.Prepare("SELECT name, bytes FROM file ORDER BY name");
    // Rows are added behind what *files already holds, and those read before a failure stay in it.
    while (s.Step())
        files->push_back(RawFile{std::string(s.Blob(0)), std::string(s.Blob(1))});
    return !s.failed();
}

HFILE OpenTableFile(const std::string& databasePath, const std::string& name, bool writable,
                    bool create) {
    auto db = OpenDatabase(databasePath);
    if (db == nullptr) return HFILE_ERROR;
    std::string bytes;
    if (create) {
        WriteTransaction tx(*db);
        if (!tx.started() || !PutTableFile(*db, name, {}) || !tx.Commit()) return HFILE_ERROR;
    } else {
        if (ReadFileBytes(*db, name, &bytes) != StoreStatus::kFound) return HFILE_ERROR;
    }
    return RegisterFile(
        std::make_unique<TableFile>(databasePath, name, std::move(bytes), writable));
}

bool AppendTableFile(const std::string& databasePath, const std::string& name,
                     std::string_view bytes) {
    auto db = OpenDatabase(databasePath);
    if (db == nullptr) return false;
    WriteTransaction tx(*db);
    std::string content;
    // A missing row passes: the content starts empty and the put creates the file. Reading inside
    // the transaction keeps another writer's change from being lost between read and put.
    if (!tx.started() || ReadFileBytes(*db, name, &content) == StoreStatus::kFailed) return false;
    content.append(bytes);
    return PutTableFile(*db, name, content) && tx.Commit();
}

}  // namespace kivohost::store
