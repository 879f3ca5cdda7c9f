/*
 * Produces single records as byte strings, which a test joins in any order and writes with
 * WriteFile. Every record starts with the six bytes from RawHeader: type, index and length as
 * words, low byte first. Nothing checks the sequence or adds an end record, so a test can put
 * together incomplete files as well as complete ones.
 */
#include "tests/diagrams/reader_records.h"

#include <cstring>
#include <fstream>

namespace diagramtest {

namespace {

void AppendWord(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

// The length comes from the caller and is not compared with any payload, so a header can announce
// more or fewer bytes than follow.
std::string RawHeader(int type, unsigned index, int length) {
    std::string header;
    AppendWord(header, static_cast<unsigned>(type));
    AppendWord(header, index);
    AppendWord(header, static_cast<unsigned>(length));
    return header;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string MemoHeader(int total, int kind) {
    std::string payload;
    // The total is split into two words, low word first: 70000 becomes 4464 and 1.
    AppendWord(payload, static_cast<unsigned>(total) & 0xFFFF);
    AppendWord(payload, static_cast<unsigned>(total) >> 16);
    AppendWord(payload, 0);
    AppendWord(payload, static_cast<unsigned>(kind));
    return RawHeader(60, 0, 8) + payload;
}

std::string MemoChunk(const std::string& text) {
    return RawHeader(61, 0, static_cast<int>(text.size())) + text;
}

std::string MemoRecords(const std::string& memo, int kind) {
    std::string records = MemoHeader(static_cast<int>(memo.size()), kind);
    // A chunk holds at most 255 bytes, so a memo of 600 gives chunks of 255, 255 and 90. An empty
    // memo gives the header alone.
    for (std::size_t at = 0; at < memo.size(); at += 255) records += MemoChunk(memo.substr(at, 255));
    return records;
}

std::string LeadingRecords() {
    return RawHeader(1, 0, 4) + std::string(4, '\0') + RawHeader(2, 0, 2) + std::string(2, '\0');
}

std::string SymbolRecord(const FileSymbol& symbol) {
    Entity16 entity;
    std::memset(&entity, 0, sizeof entity);
    entity.refSymbol = static_cast<std::uint16_t>(symbol.refSymbol);
    std::strncpy(entity.name, symbol.name.c_str(), kEntityNameMax);
    entity.ddId = symbol.ddId;
    entity.definitionId = symbol.definition;
    entity.majorType = static_cast<std::uint16_t>(symbol.major);
    entity.minorType = static_cast<std::uint16_t>(symbol.minor);
    std::string payload(reinterpret_cast<const char*>(&entity), sizeof entity);
    // Cuts the entity or pads it with zeros to the length asked for, so header and payload agree
    // even for unusual lengths.
    payload.resize(static_cast<std::size_t>(symbol.length), '\0');
    return RawHeader(50, symbol.xpEnt, symbol.length) + payload;
}

std::string WordRecord(int type, unsigned value) {
    std::string payload;
    AppendWord(payload, value);
    return RawHeader(type, 0, 2) + payload;
}

std::string EndRecord() { return RawHeader(255, 0, 0); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Text(int n) {
    std::string text;
    // The letter changes every ten characters, so Text(25) is ten a, ten b and five c; a lost or
    // shifted chunk then shows. The pattern repeats after 260.
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + (i / 10) % 26));
    return text;
}

}  // namespace diagramtest
