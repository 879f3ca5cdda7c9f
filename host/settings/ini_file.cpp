#include "host/settings/ini_file.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "host/settings/host_settings.h"

namespace kivohost {
namespace {

// Keys of a section, and sections, by their lower-case names.
using IniSection = std::map<std::string, std::string>;
using IniContents = std::map<std::string, IniSection>;

std::atomic<unsigned> gParses{0};

constexpr std::string_view kWhitespace = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return result;
}

// The value without an inline comment: a ';' that follows whitespace.
std::string_view StripInlineComment(std::string_view value) {
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
            return value.substr(0, i);
        }
    }
    return value;
}

// Enters one line into the contents; lines that are neither a section nor a key are passed
// over, as comments are.
void ParseLine(std::string_view line, std::string* section, IniContents* contents) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') {
        return;
    }
    if (line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close != std::string_view::npos) {
            *section = Lower(Trim(line.substr(1, close - 1)));
        }
        return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string key = Lower(Trim(line.substr(0, equals)));
    if (!key.empty()) {
        (*contents)[*section].emplace(key, Trim(StripInlineComment(line.substr(equals + 1))));
    }
}

IniContents ParseIniText(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    IniContents contents;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        ParseLine(text.substr(0, end), &section, &contents);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    ++gParses;
    return contents;
}

// Settings files are small; anything larger, or anything but a regular file (a device or a
// pipe, which would never end or block the open), reads as unreadable.
constexpr off_t kLargestSettingsFile = 16 * 1024 * 1024;

std::optional<std::string> ReadFileText(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestSettingsFile) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// What stat tells of a file: enough to see that it was replaced or written since.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return FileStamp{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The file system stamps times with a coarse clock: a file written again within the same
// tick keeps its stamp. A stamp taken this close to the reading cannot vouch for the
// contents, which are then compared byte for byte instead.
constexpr std::int64_t kStampTrustNs = 2'000'000'000;

struct CachedFile {
    FileStamp stamp;
    std::int64_t readNs = 0;
    std::string text;
    std::shared_ptr<const IniContents> contents;
};

std::mutex gCacheMutex;
std::map<std::string, CachedFile> gCache;

// The parsed contents of a settings file. A file is parsed once and parsed again only when it
// changed: settings are looked up key by key, many times in one run, and a large file would
// otherwise cost a parse at each lookup. A missing or unreadable file reads as empty.
std::shared_ptr<const IniContents> ReadIniFile(const std::string& path) {
    const std::optional<FileStamp> stamp = StampOf(path);
    std::lock_guard lock(gCacheMutex);
    if (!stamp) {
        gCache.erase(path);
        return std::make_shared<const IniContents>();
    }
    auto cached = gCache.find(path);
    if (cached != gCache.end() && cached->second.stamp == *stamp &&
        cached->second.readNs - stamp->modifiedNs > kStampTrustNs &&
        cached->second.readNs - stamp->changedNs > kStampTrustNs) {
        return cached->second.contents;
    }
    const std::int64_t readNs = NowNs();
    std::optional<std::string> text = ReadFileText(path);
    if (!text) {
        gCache.erase(path);
        return std::make_shared<const IniContents>();
    }
    if (cached == gCache.end() || cached->second.text != *text) {
        auto contents = std::make_shared<const IniContents>(ParseIniText(*text));
        cached = gCache.insert_or_assign(path, CachedFile{*stamp, readNs, std::move(*text),
                                                          std::move(contents)}).first;
    } else {
        cached->second.stamp = *stamp;
        cached->second.readNs = readNs;
    }
    return cached->second.contents;
}

}  // namespace

bool FindIniValue(const std::string& path, const std::string& section, const std::string& key,
                  std::string* value) {
    const std::shared_ptr<const IniContents> contents = ReadIniFile(path);
    const auto foundSection = contents->find(Lower(section));
    if (foundSection == contents->end()) {
        return false;
    }
    const auto foundKey = foundSection->second.find(Lower(key));
    if (foundKey == foundSection->second.end()) {
        return false;
    }
    *value = foundKey->second;
    return true;
}

bool IniHasSection(const std::string& path, const std::string& section) {
    return ReadIniFile(path)->contains(Lower(section));
}

unsigned SettingsFileParses() { return gParses.load(); }

}  // namespace kivohost
