/*
 * Plans and then writes a file the user named. PlanOutputFile follows links, refuses unsuitable
 * places and records in the target whether the path is a device or pipe; WriteOutputFile relies on
 * that record to choose between writing in place and replacing through a temporary file. Nothing
 * is held open between the two calls, so the write can still fail after a good plan.
 */
#include "cli/encyclopedia/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kivocli {

namespace {

namespace fs = std::filesystem;

std::string SystemError() { return std::strerror(errno); }

// Writes all of `content` to an open descriptor.
bool WriteAll(int fd, std::string_view content) {
    // One write may take only part of the bytes, so the view shrinks by what was taken. An
    // interruption by a signal is retried, and a result of zero ends the loop as a failure instead
    // of spinning.
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WriteInPlace(const OutputTarget& target, std::string_view content, std::string* error) {
    // There is no O_CREAT: a device or pipe that has gone since the plan gives an error, not a new
    // regular file.
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot write " + target.named + ": " + SystemError();
        return false;
    }
    const bool written = WriteAll(fd, content);
    // close may overwrite errno, and the message below must tell why the write failed.
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        errno = savedErrno;
        *error = "cannot write " + target.named + ": " + SystemError();
    }
    return written;
}

bool ReplaceWhole(const OutputTarget& target, std::string_view content, std::string* error) {
    // The temporary file shares the target's folder, and so normally its file system, because
    // rename cannot cross from one to another.
    std::string temporary = target.path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *error = "cannot write " + target.named + ": " + SystemError();
        return false;
    }
    // mkstemp makes the file its owner's alone; an output is for everyone who may read the
    // folder, as a file the command created otherwise would be.
    bool written = WriteAll(fd, content) && ::fchmod(fd, 0644) == 0;
    // close stands first in the test so that the descriptor is released even after a failed write;
    // its own failure counts too, since some errors surface only there.
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), target.path.c_str()) != 0) {
        *error = "cannot write " + target.named + ": " + SystemError();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The file a chain of symbolic links ends at; false when it ends nowhere or loops.
bool FollowLinks(const fs::path& named, fs::path* target, std::string* error) {
    std::error_code failure;
    fs::path path = named;
    // The bound ends a loop of links: a chain of 39 links still reaches its file, one of 40 is
    // refused.
    for (int hops = 0; hops < 40; ++hops) {
        const fs::file_status status = fs::symlink_status(path, failure);
        // A link to nothing is refused rather than followed: the file it would create is
        // rarely the one meant.
        if (hops > 0 && !fs::exists(status)) break;
        // At the first hop a missing name also ends here and is accepted, as a new file to create.
        if (!fs::is_symlink(status)) {
            *target = path;
            return true;
        }
        const fs::path next = fs::read_symlink(path, failure);
        if (failure) break;
        // A relative link counts from the folder that holds it: /out/log pointing to new/log leads
        // to /out/new/log.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    *error = "is a symbolic link that leads to no file that can be written";
    return false;
}

}  // namespace

bool PlanOutputFile(const std::string& named, const EncyclopediaFiles* protectedFiles,
                    OutputTarget* target, std::string* error) {
    *target = OutputTarget{};
    target->named = named;
    fs::path path;
    if (!FollowLinks(named, &path, error)) return false;
    std::error_code failure;
    const fs::file_status status = fs::status(path, failure);
    if (fs::is_directory(status)) {
        *error = "is a folder; name the file to write";
        return false;
    }
    if (fs::is_block_file(status) || fs::is_socket(status)) {
        *error = "is a block device or a socket, not a file to write";
        return false;
    }
    target->inPlace = fs::is_character_file(status) || fs::is_fifo(status);
    if (!target->inPlace) {
        const fs::path folder = path.parent_path().empty() ? "." : path.parent_path();
        if (!fs::is_directory(folder, failure)) {
            *error = "the folder " + folder.string() + " does not exist";
            return false;
        }
    }
    if (protectedFiles != nullptr && !target->inPlace) {
        const std::string fault = EncyclopediaFileFault(ResolvedPath(path), *protectedFiles);
        if (!fault.empty()) {
            *error = fault;
            return false;
        }
    }
    target->path = path;
    return true;
}

bool WriteOutputFile(const OutputTarget& target, std::string_view content, std::string* error) {
    return target.inPlace ? WriteInPlace(target, content, error)
                          : ReplaceWhole(target, content, error);
}

}  // namespace kivocli
