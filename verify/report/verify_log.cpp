/*
 * Settles the log's name, refuses the store's own files, then appends the line through the store's
 * file calls; a failure simply returns, as the caller gets no result.
 */
#include "verify/report/verify_log.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"

namespace {

constexpr std::size_t kLogNameSize = 260;
constexpr std::size_t kLogLineSize = 1024;
constexpr char kLineEnd[] = "\r\n";

}  // namespace

void AppendVerifyLog(const char* logFileName, const char* line) {
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    if (controlBlock == nullptr) return;
    char name[kLogNameSize];
    // The copy is what is both tested and opened, so the test below covers the very name used.
    CopyBounded(name, sizeof name,
                logFileName != nullptr && logFileName[0] != '\0' ? logFileName
                                                                 : MessageText(kMsgVerifyLogName));
    // Whatever the caller or the string table names, the store's own files (its database,
    // its error log) never take log lines.
    if (IsStoreOwnFileName(name)) return;

    HFILE file = KIVODBIO_EncyFileOpen_FileHandle(controlBlock, name, kEncyFileReadWrite);
    if (file == HFILE_ERROR) file = KIVODBIO_EncyFileCreate_FileHandle(controlBlock, name, 0);
    if (file == HFILE_ERROR) return;

    // Nothing is written unless the seek to the end succeeded, so a failed one cannot put the line
    // over earlier ones.
    if (_llseek(file, 0, FILE_END) != -1) {
        char text[kLogLineSize];
        // Two bytes are held back for CR LF: a longer line is cut to 1021 characters and still
        // gets its line end.
        CopyBounded(text, sizeof text - (sizeof kLineEnd - 1), line);
        AppendBounded(text, sizeof text, kLineEnd);
        _lwrite(file, text, static_cast<UINT>(std::strlen(text)));
    }
    KIVODBIO_EncyFileClose_FileHandle(controlBlock, file);
}
