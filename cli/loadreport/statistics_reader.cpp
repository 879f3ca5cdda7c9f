/*
 * Turns a comma-separated statistics file into rows of integers, with the one known header row as
 * the schema. A column's form is derived from its position and name, and that form picks the
 * parser for the field. The read loop goes line by line: a header row empties what was gathered, a
 * data row goes through ParseRow, and whatever cannot be used becomes a skipped entry instead of
 * ending the read. The rows that remain therefore belong to the last start and have every field
 * checked.
 */
#include "cli/loadreport/statistics_reader.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "cli/loadreport/log_numbers.h"
#include "cli/loadreport/text_lines.h"

namespace kivocli::loadreport {
namespace {

enum class ColumnForm { kText, kClock, kCount, kTime, kUtilization };

// A row with n commas gives n + 1 fields: "a,,b" gives "a", "" and "b", and an empty row gives one
// empty field. Quotes have no meaning here.
std::vector<std::string> SplitFields(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (std::size_t comma; (comma = row.find(',', begin)) != std::string::npos;
         begin = comma + 1) {
        fields.push_back(row.substr(begin, comma - begin));
    }
    fields.push_back(row.substr(begin));
    return fields;
}

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The form of a column follows from its name in the header.
ColumnForm FormOfColumn(std::size_t index, const std::string& name) {
    // The two tests by position come first, so these columns keep their forms whatever their names
    // end in.
    if (index == kColumnTime) return ColumnForm::kText;
    if (index == kColumnLoadTime) return ColumnForm::kClock;
    if (EndsWith(name, "Utilization")) return ColumnForm::kUtilization;
    if (EndsWith(name, "Time") || EndsWith(name, "Average")) return ColumnForm::kTime;
    return ColumnForm::kCount;
}

const std::array<ColumnForm, kStatisticsColumnCount>& ColumnForms() {
    // Worked out on the first call and kept. names[i] is read without a check, so
    // kStatisticsHeaderRow must name at least kStatisticsColumnCount columns.
    static const std::array<ColumnForm, kStatisticsColumnCount> forms = [] {
        std::array<ColumnForm, kStatisticsColumnCount> result{};
        const std::vector<std::string> names = SplitFields(kStatisticsHeaderRow);
        for (std::size_t i = 0; i < kStatisticsColumnCount; ++i)
            result[i] = FormOfColumn(i, names[i]);
        return result;
    }();
    return forms;
}

bool ParseField(ColumnForm form, const std::string& field, std::uint32_t* value) {
    switch (form) {
        // *value is left alone here, so the slot of the time text keeps its initial 0.
        case ColumnForm::kText:
            for (const char c : field) {
                if (static_cast<unsigned char>(c) < 0x20) return false;
            }
            return !field.empty() && field.size() <= 32;
        case ColumnForm::kClock:
            return ParseClockSeconds(field, value);
        case ColumnForm::kCount:
            return ParseCount(field, value);
        case ColumnForm::kTime:
            return ParseMilliseconds(field, value);
        case ColumnForm::kUtilization:
            return ParseUtilization(field, value);
    }
    return false;
}

// Empty when the row was read, else why not.
std::string ParseRow(const std::string& text, IntervalRow* row) {
    const std::vector<std::string> fields = SplitFields(text);
    // Checked before the loop, which indexes fields, forms and names with the same i.
    if (fields.size() != kStatisticsColumnCount) {
        return std::to_string(fields.size()) + " columns instead of " +
               std::to_string(kStatisticsColumnCount);
    }
    const std::vector<std::string> names = SplitFields(kStatisticsHeaderRow);
    for (std::size_t i = 0; i < kStatisticsColumnCount; ++i) {
        if (!ParseField(ColumnForms()[i], fields[i], &row->values[i])) {
            return "column " + std::to_string(i + 1) + " (" + names[i] + ") holds \"" +
                   ExcerptOf(fields[i], 20) + "\"";
        }
    }
    row->timeText = fields[kColumnTime];
    row->loadSeconds = row->values[kColumnLoadTime];
    return {};
}

}  // namespace

bool ReadStatisticsFile(const std::string& path, const std::string& displayName,
                        StatisticsFile* statistics, SkippedInputs* skipped) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) return false;
    *statistics = StatisticsFile();
    bool headerSeen = false;
    TextLineReader reader(file.get());
    for (TextLine line; reader.Next(&line);) {
        const auto skip = [&](const std::string& reason) {
            skipped->push_back({displayName, line.number, reason});
        };
        if (line.cut) {
            skip("longer than " + std::to_string(kLongestLine) + " characters");
        } else if (!line.ended) {
            // Must come before the parse: a last number cut from 1250 to 12 would still read as a
            // valid one.
            skip("incomplete row, without its line end (the run may still be writing it)");
        } else if (line.text == kStatisticsHeaderRow) {
            // Every start appends a header row; the report covers the last start.
            if (headerSeen) ++statistics->earlierStarts;
            headerSeen = true;
            // With three header rows earlierStarts ends at 2 and only rows after the third stay;
            // entries already skipped remain listed.
            statistics->rows.clear();
        } else if (!headerSeen) {
            skip("a row before the header row: \"" + ExcerptOf(line.text) + "\"");
        } else {
            IntervalRow row;
            const std::string error = ParseRow(line.text, &row);
            if (error.empty()) {
                statistics->rows.push_back(row);
            } else {
                skip("not a statistics row: " + error);
            }
        }
    }
    // The result is still true, since the file could be opened; the caller gets no rows and finds
    // the reason among the skipped entries.
    if (!headerSeen) skipped->push_back({displayName, 0, "no header row: not a statistics file"});
    return true;
}

}  // namespace kivocli::loadreport
