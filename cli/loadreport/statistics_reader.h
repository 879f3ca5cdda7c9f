// Reads a statistics file: its header row and one row per logging interval. Rows that do not
// have the columns of the header, with the numbers in their forms, are skipped and listed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/loadreport/operation_kinds.h"
#include "cli/loadreport/skipped_input.h"
#include "frame/kivoverify.h"

namespace kivocli::loadreport {

// The columns the report reads, by their index in a row (of kStatisticsHeaderRow's columns).
enum StatisticsColumn : std::size_t {
    kColumnTime = 0,
    kColumnLoadTime = 1,
    kColumnOperationCount = 2,
    kColumnOperationTime = 3,
    kColumnOperationUtilization = 4,
    kColumnIoTime = 7,
    kColumnIoUtilization = 8,
    kColumnLockTime = 10,
    kColumnLockUtilization = 11,
    kColumnWaitTime = 13,
    kColumnWaitUtilization = 14,
    kColumnRefreshCount = 15,
    kColumnBrowserOpenCount = 19,
    kColumnDiagramOpenCount = 23,
    kColumnDiagramCloseCount = 26,
    kColumnDefinitionOpenCount = 34,
    kColumnDefinitionCloseCount = 37,
    kColumnAddCount = 47,
    kColumnDeleteCount = 49,
};

// The count column of each kind the file has (its time in milliseconds is the next column);
// FK propagation is not in the file.
struct KindCountColumn {
    OperationKind kind;
    std::size_t countColumn;
};

inline constexpr KindCountColumn kKindCountColumns[] = {
    {OperationKind::kDiagramOpen, kColumnDiagramOpenCount},
    {OperationKind::kDiagramClose, kColumnDiagramCloseCount},
    {OperationKind::kDefinitionOpen, kColumnDefinitionOpenCount},
    {OperationKind::kDefinitionClose, kColumnDefinitionCloseCount},
    {OperationKind::kBrowserOpen, kColumnBrowserOpenCount},
    {OperationKind::kBrowserRefresh, kColumnRefreshCount},
    {OperationKind::kAddDefinition, kColumnAddCount},
    {OperationKind::kDeleteDefinition, kColumnDeleteCount},
};

struct IntervalRow {
    std::string timeText;           // the host's time text of the row (checked: printable)
    std::uint32_t loadSeconds = 0;  // the load clock at the row's end
    // Every column's number: counts as they are, times in milliseconds, utilizations in
    // thousandths of a percent (index 0, the time text, is 0).
    std::array<std::uint32_t, kStatisticsColumnCount> values{};
};

struct StatisticsFile {
    std::vector<IntervalRow> rows;  // of the last start in the file
    unsigned earlierStarts = 0;     // header rows before the last one
};

// False when the file cannot be opened.
bool ReadStatisticsFile(const std::string& path, const std::string& displayName,
                        StatisticsFile* statistics, SkippedInputs* skipped);

}  // namespace kivocli::loadreport
