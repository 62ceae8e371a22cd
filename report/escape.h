// Writing texts read from hit logs (counter names, addresses, referers) into
// the report's three forms. Any of them may be hostile: none is written raw.
#ifndef KORVELIN_REPORT_ESCAPE_H
#define KORVELIN_REPORT_ESCAPE_H

#include <string>
#include <string_view>

// For a terminal: control bytes become '?', so no text can move the cursor,
// change colours or end a line.
void AppendPrintable(std::string* out, std::string_view text);
// For HTML text and attribute values alike: & < > " ' become references, and
// control bytes, which HTML forbids, become '?'.
void AppendHtml(std::string* out, std::string_view text);
// Who opens a CSV file: a spreadsheet runs a field that looks like a formula,
// a database loads every field as it is.
enum class CsvFor { kSpreadsheet, kDatabase };
// One CSV field (RFC 4180): control bytes become '?', as on a terminal, so no
// field holds a line break; quoted, with its quotes doubled, when it holds a
// comma, a quote or a leading or trailing space. For a spreadsheet, a text that
// begins (as logged) with = + - @ tab or CR is written after a ', which makes
// it plain text instead of a formula that could fetch or run anything.
void AppendCsvField(std::string* out, std::string_view text, CsvFor reader);

#endif
