// Basic types and calling conventions shared by the module and the host's libraries.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 4, "the host's records are 32-bit layouts: build with -m32");

// An identifier of an entity in the encyclopedia; 0 means none.
using DdId = std::uint32_t;

// Exports of the module use the platform's standard calling convention: the callee pops
// its arguments (stdcall on 32-bit x86), with C linkage and undecorated names.
#if defined(_WIN32)
#define KIVO_STDCALL __stdcall
#define KIVO_EXPORT __declspec(dllexport)
#else
#define KIVO_STDCALL __attribute__((stdcall))
#define KIVO_EXPORT __attribute__((visibility("default")))
#endif

// Operations of the host's libraries: plain C linkage, as the host exports them.
#define KIVO_HOST_API extern "C" __attribute__((visibility("default")))
// Host operations with C++ linkage: those whose C names would clash with the C library's.
#define KIVO_HOST_CPP __attribute__((visibility("default")))
