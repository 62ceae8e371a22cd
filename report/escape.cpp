#include "report/escape.h"

#include "korvelin/form/html_entities.h"

namespace {
bool Control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The common list of first bytes on which a spreadsheet may take a cell for a
// formula (=1+1, +1, -1, @SUM(...)) and run it.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

// Judged on the byte as logged: a tab or CR is then shown as '?', but the
// field keeps its ' as well, so the rule stays the common one whole and does
// not lean on the masking.
bool LooksLikeFormula(std::string_view text) {
  return !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos;
}
}  // namespace

void AppendPrintable(std::string* out, std::string_view text) {
  for (char c : text) out->push_back(Control(c) ? '?' : c);
}

void AppendHtml(std::string* out, std::string_view text) {
  for (char c : text) {
    // The page also puts texts between single quotes, which form values never meet.
    if (const korvelin::HtmlEntity* entity = korvelin::HtmlEntityOf(c)) {
      out->append(entity->text, entity->length);
    } else if (c == '\'') {
      out->append("&#39;");
    } else {
      out->push_back(Control(c) ? '?' : c);
    }
  }
}

void AppendCsvField(std::string* out, std::string_view text, CsvFor reader) {
  bool defused = reader == CsvFor::kSpreadsheet && LooksLikeFormula(text);
  // Readers that trim unquoted fields would lose a leading or trailing space.
  bool quoted = text.find_first_of(",\"") != std::string_view::npos ||
                (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (quoted) out->push_back('"');
  if (defused) out->push_back('\'');
  // Runs of plain bytes are copied whole: most fields hold no byte to change.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '"' && !Control(c)) continue;
    out->append(text.data() + begin, i - begin);
    out->append(c == '"' ? "\"\"" : "?");
    begin = i + 1;
  }
  out->append(text.data() + begin, text.size() - begin);
  if (quoted) out->push_back('"');
}
