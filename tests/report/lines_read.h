// Every line a line reader gives, a torn one marked " (torn)"; shared by the
// tests of the line reader over plain and compressed bytes.
#ifndef KORVELIN_TESTS_REPORT_LINES_READ_H
#define KORVELIN_TESTS_REPORT_LINES_READ_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "report/line_reader.h"

inline std::vector<std::string> AllLines(LineReader* reader) {
  std::vector<std::string> lines;
  std::string_view line;
  LineReader::Kind kind;
  while (reader->Next(&line, &kind))
    lines.push_back(std::string(line) + (kind == LineReader::Kind::kTorn ? " (torn)" : ""));
  EXPECT_EQ(reader->error(), 0);
  return lines;
}

#endif
