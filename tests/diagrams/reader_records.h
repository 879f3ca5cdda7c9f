// Raw diagram file records for the reader and symbol pass tests, for what the connection
// tests' builder does not write: headers with any length field, memo records, plain bytes.
#pragma once

#include <initializer_list>
#include <string>

#include "frame/host/records.h"

namespace diagramtest {

// A symbol record's content, in the 16-bit entity layout.
struct FileSymbol {
    unsigned xpEnt;
    DdId ddId;
    std::string name;
    int minor = 28;
    DdId definition = 0;
    int major = kMajorSymbol;
    unsigned refSymbol = 0xFFFF;
    int length = 414;      // payload bytes written: the layout cut or zero-padded
};

// The two leading records that every file begins with.
std::string LeadingRecords();
// A symbol record (type 50).
std::string SymbolRecord(const FileSymbol& symbol);
// A record of type 7 or 9 with its 16-bit value.
std::string WordRecord(int type, unsigned value);
// The end record (type 255).
std::string EndRecord();
void WriteFile(const std::string& path, const std::string& bytes);

// A record header as it lies in the file; `length` need not match what follows.
std::string RawHeader(int type, unsigned index, int length);
// Bytes given by their values.
std::string Bytes(std::initializer_list<int> values);
// A memo header record (type 60) announcing `total` characters of memo kind `kind`.
std::string MemoHeader(int total, int kind);
// A memo chunk record (type 61) holding exactly `text`.
std::string MemoChunk(const std::string& text);
// A memo header and the memo in chunks of at most 255 characters.
std::string MemoRecords(const std::string& memo, int kind);
// A text of n characters that shows where each part came from.
std::string Text(int n);

}  // namespace diagramtest
