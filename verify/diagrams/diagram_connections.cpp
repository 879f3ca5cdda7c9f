/*
 * Walks one diagram file from its first record to its end record and passes each connection record
 * on for checking against the store. The order of the records carries meaning: a connection
 * belongs to the symbol record read last before it, so that symbol is kept from one turn of the
 * loop to the next. Records of other types are passed over, their payload already consumed by the
 * reader.
 */
#include "verify/diagrams/diagram_connections.h"

#include <cstring>

#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/diagrams/connection_check.h"
#include "verify/diagrams/diagram_file_reader.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"

namespace {

void TakeConnectionSymbol(const DiagramFile& file, const DiagramRecordHeader& header,
                          ConnectionSymbol& symbol) {
    ReadSymbolPayload(file, header.payloadLength, symbol.entity);
    symbol.xpEnt = static_cast<int>(header.recIndex);
    // The name field may fill all its characters without a terminator, so the copy has one byte
    // more and sets it itself.
    std::memcpy(symbol.name, symbol.entity.name, kEntityNameMax);
    symbol.name[kEntityNameMax] = '\0';
}

// A connection record before any symbol record belongs to no symbol: it is reported and
// not checked.
void ReportConnectionWithoutSymbol(VerifyPass& pass, int index, const ConnectionFields& fields) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgConnectionWithoutSymbol, index, static_cast<int>(fields.a),
                 fields.kind, fields.c, static_cast<int>(fields.d), static_cast<int>(fields.e));
    ReportError(pass, text);
}

}  // namespace

// The file alone says which relationships the connections need: the diagram's ddId is not used.
bool VerifyDiagramConnections(VerifyPass& pass, DdId, const char* path) {
    DiagramFile file;
    if (!OpenDiagramFile(file, path, true)) {
        ReportDiagramFileNotOpened(pass, file, path);
        return false;
    }
    ConnectionSymbol symbol{};
    bool haveSymbol = false;
    DiagramRecordHeader header{};
    // A false result means that the reader has already reported the error and closed the file,
    // which is why the code after the loop only returns false.
    while (ReadDiagramRecord(pass, file, header)) {
        if (header.recType == kRecEnd) {
            CloseDiagramFile(file);
            return true;
        }
        if (header.recType == kRecSymbol) {
            TakeConnectionSymbol(file, header, symbol);
            haveSymbol = true;
        } else if (header.recType == kRecConnection) {
            const int index = static_cast<int>(header.recIndex);
            // The fields are copied out of the payload area, which the next record read
            // overwrites.
            const ConnectionFields fields = ReadConnectionFields(file);
            if (haveSymbol) {
                CheckConnection(pass, symbol, index, fields);
            } else {
                ReportConnectionWithoutSymbol(pass, index, fields);
            }
        }
    }
    return false;
}
