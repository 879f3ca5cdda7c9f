// The Windows and C-runtime calls that the module makes, under their own names. The host's
// platform layer implements them on POSIX, so the module reads as it would on Windows.
// The C runtime's rand, srand and time live in namespace crt: they must never be confused
// with the C library's functions of the same names, whose sequences differ.
#pragma once

#include <cstdint>

#include "frame/host/kivo_store.h"

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint32_t;
using BOOL = int;
using HMODULE = void*;
using HKEY = std::uintptr_t;
using HWND = std::uint32_t;
using TIMERPROC = void(KIVO_STDCALL*)(HWND, UINT, UINT, DWORD);

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

constexpr int OF_READ = 0;
constexpr int OF_WRITE = 1;
constexpr int OF_READWRITE = 2;
// Share modes of _lopen: an exclusive open fails while the file is open elsewhere, and no
// other open succeeds while it holds the file. Other modes share the file.
constexpr int OF_SHARE_EXCLUSIVE = 0x10;
constexpr int OF_SHARE_DENY_NONE = 0x40;
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr LONG ERROR_SUCCESS = 0;

// The platform's path separator, as a one-character text and a character.
constexpr char kPathSeparator = '/';

// Largest text wsprintfA writes, without the terminator.
constexpr int kWsprintfMax = 1023;

// A GUID as UuidFromStringA delivers it (Windows byte order).
struct UUID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
static_assert(sizeof(UUID) == 16);

// Files.
KIVO_HOST_API HFILE _lopen(const char* path, int mode);
KIVO_HOST_API HFILE _lcreat(const char* path, int attributes);
KIVO_HOST_API UINT _lread(HFILE file, void* buffer, UINT count);
KIVO_HOST_API UINT _lwrite(HFILE file, const char* buffer, UINT count);
KIVO_HOST_API LONG _llseek(HFILE file, LONG offset, int origin);
KIVO_HOST_API HFILE _lclose(HFILE file);
KIVO_HOST_API int _access(const char* path, int mode);
// What a path names: INVALID_FILE_ATTRIBUTES when nothing (GetLastError tells why), else
// FILE_ATTRIBUTE_DIRECTORY for a folder and FILE_ATTRIBUTE_NORMAL for anything else. A path
// that ends in a separator names a folder only.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
KIVO_HOST_API DWORD GetFileAttributesA(const char* path);
// The error number of the calling thread's latest failed _lopen, _lcreat or
// GetFileAttributesA; 0 before any failed. The numbers are the platform's own.
KIVO_HOST_API DWORD GetLastError(void);
// With FORMAT_MESSAGE_FROM_SYSTEM: the system's text of error number `messageId` into
// `buffer`, cut to size - 1 characters and terminated; returns the number of characters
// written, 0 when nothing was (no buffer, or flags without FORMAT_MESSAGE_FROM_SYSTEM).
// `source`, `languageId` and `arguments` are not used: system texts have no inserts.
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
KIVO_HOST_API DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId,
                                   DWORD languageId, char* buffer, DWORD size, void* arguments);
// The C runtime's descriptors: _sopen opens one, _close ends it. A refused share mode fails
// _sopen with errno EACCES, a missing file with ENOENT.
KIVO_HOST_API int _sopen(const char* path, int openFlags, int shareFlags, int permission);
KIVO_HOST_API int _close(int descriptor);
constexpr int _O_RDONLY = 0x0000;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_CREAT = 0x0100;
constexpr int _SH_DENYRW = 0x10;  // exclusive, as OF_SHARE_EXCLUSIVE
constexpr int _SH_DENYNO = 0x40;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

// Timers on the host's message loop, and the tick count.
KIVO_HOST_API UINT SetTimer(HWND window, UINT id, UINT elapseMs, TIMERPROC proc);
KIVO_HOST_API BOOL KillTimer(HWND window, UINT id);
KIVO_HOST_API DWORD GetTickCount(void);
// Suspends the calling thread for at least the given milliseconds.
KIVO_HOST_API void Sleep(DWORD milliseconds);

// The thread's message queue, as far as the module looks into it: the host posts WM_QUIT when
// it is asked to end (Ctrl-C, a termination request), and a long operation peeks for it
// between its steps so that it ends early and the host can end at once. PeekMessageA with
// PM_NOREMOVE leaves the message where it is; timer messages are served by the host's loop
// and never delivered here.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT PM_NOREMOVE = 0x0000;
struct POINT {
    LONG x;
    LONG y;
};
struct MSG {
    HWND hwnd;
    UINT message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    DWORD time;
    POINT pt;
};
KIVO_HOST_API BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax,
                                UINT removeMessage);

// Module, registry, profile and locale.
KIVO_HOST_API DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
KIVO_HOST_API LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access,
                                 HKEY* result);
KIVO_HOST_API LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type,
                                    unsigned char* data, DWORD* size);
KIVO_HOST_API LONG RegCloseKey(HKEY key);
KIVO_HOST_API DWORD GetProfileStringA(const char* section, const char* key,
                                      const char* defaultValue, char* out, DWORD size);
KIVO_HOST_API BOOL IsDBCSLeadByte(unsigned char byte);

// Texts.
KIVO_HOST_API int wsprintfA(char* out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
KIVO_HOST_API int lstrlenA(const char* text);
KIVO_HOST_API int _stricmp(const char* a, const char* b);
KIVO_HOST_API char* _strlwr(char* text);
KIVO_HOST_API char* _strupr(char* text);

// Returns 0 when the text is a GUID, non-zero when it is malformed.
KIVO_HOST_API long UuidFromStringA(const char* text, UUID* uuid);

namespace crt {
// The Windows C runtime's generator: values 0 to 32767, the same sequence for the same seed.
KIVO_HOST_CPP int rand();
KIVO_HOST_CPP void srand(unsigned int seed);
KIVO_HOST_CPP std::int32_t time(std::int32_t* out);
}  // namespace crt
