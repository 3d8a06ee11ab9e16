/*
 * Turns the table's text into rows and finds the row for a picture name. parsePlaceholderTable
 * walks the lines, columnsOf cuts each into trimmed views, and parseRow checks them and fills a
 * row or returns a message. PlaceholderTable then sorts row indices once, from the most specific
 * pattern to the least, so find can stop at its first match. The column views point into the
 * caller's text, and only values copied into a row outlive the parse.
 */
#include "platform/common/PlaceholderTable.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace desktop {

namespace {

// Strips spaces and the '\r' of CRLF line ends, but not tabs, which separate columns.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty columns are kept so that they can be reported: "a", two tabs and "b" give three columns,
// the middle one empty.
std::vector<std::string_view> columnsOf(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(
        trim(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

bool isWordChar(char c) {
  // The cast matters: isalnum is undefined for negative values, which a plain char above 127 can
  // be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool isWord(std::string_view s, std::size_t maxLen) {
  if (s.empty() || s.size() > maxLen) return false;
  return std::all_of(s.begin(), s.end(), isWordChar);
}

bool isUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      if (c < 0x20) return false;  // control characters
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      // n is the number of bytes that follow the lead byte, and cp starts with the lead's own
      // bits. For C3 A9, cp goes from 3 to (3 << 6) | 0x29 = 0xE9.
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + n is the last byte of the sequence, so this catches text that ends in the middle of a
    // character.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

std::size_t literalCount(std::string_view pattern) {
  return static_cast<std::size_t>(
      std::count_if(pattern.begin(), pattern.end(), [](char c) { return c != '*'; }));
}

// Parses one row; empty when it is good, else what is wrong.
std::string parseRow(const std::vector<std::string_view>& cols, PlaceholderRow& row) {
  // An unused column is written as "-", so a wrong count or an empty cell is an error here and not
  // a silent default.
  if (cols.size() != 5) {
    return "expected 5 tab-separated columns (pattern, kind, family, caption, icon), found " +
           std::to_string(cols.size());
  }
  static const char* const kColumnNames[] = {"pattern", "kind", "family", "caption", "icon"};
  for (std::size_t i = 0; i < 5; ++i) {
    if (cols[i].empty()) return std::string("empty ") + kColumnNames[i] + " (write - for none)";
  }
  const std::string_view pattern = cols[0], kind = cols[1], family = cols[2], caption = cols[3],
                         icon = cols[4];
  if (pattern == "-") return "the pattern cannot be -";
  if (pattern.size() > 200) return "the pattern is longer than 200 characters";
  if (!isUtf8(pattern)) return "the pattern is not UTF-8 text";
  row.pattern = std::string(pattern);

  if (kind != "-") {
    std::string_view word = kind;
    // "button@80" splits into the word "button" and the digits "80", which become a share of 0.8.
    // Without '@' the share stays 1.
    if (const auto at = kind.find('@'); at != std::string_view::npos) {
      word = kind.substr(0, at);
      const std::string_view digits = kind.substr(at + 1);
      int percent = 0;
      // At most three digits, so percent cannot pass 999 or overflow before the range check.
      bool ok = !digits.empty() && digits.size() <= 3;
      for (const char ch : digits) {
        ok = ok && ch >= '0' && ch <= '9';
        if (ok) percent = percent * 10 + (ch - '0');
      }
      if (!ok || percent < 50 || percent > 100)
        return "the size after @ in \"" + std::string(kind) + "\" is not 50 to 100";
      row.share = static_cast<float>(percent) / 100.0f;
    }
    if (!kindFromName(word, row.kind)) return "unknown kind \"" + std::string(kind) + "\"";
    row.hasKind = true;
  }
  if (family != "-") {
    if (!isWord(family, 40))
      return "the family \"" + std::string(family) +
             "\" must be one word of letters, digits, '_' or '-'";
    row.family = std::string(family);
  }
  if (caption != "-") {
    if (caption.size() > kMaxCaptionBytes) return "the caption is longer than 200 bytes";
    if (!isUtf8(caption)) return "the caption is not UTF-8 text";
    std::size_t start = 0;
    while (true) {
      const std::size_t bar = caption.find('|', start);
      const std::string_view part =
          trim(caption.substr(start, bar == caption.npos ? caption.npos : bar - start));
      // "One|Two" gives two lines; "One||Two" and "One|" both leave an empty part and reject the
      // row.
      if (part.empty()) return "the caption has an empty line (two '|' in a row, or one at an end)";
      row.caption.emplace_back(part);
      if (bar == caption.npos) break;
      start = bar + 1;
    }
    if (row.caption.size() > kMaxCaptionLines) return "the caption has more than 4 lines";
  }
  if (icon != "-") {
    if (!isIconName(icon))
      return "the icon \"" + std::string(icon) +
             "\" must be a file name of letters, digits, '_' or '-' (without .icon)";
    row.icon = std::string(icon);
  }
  return "";
}

}  // namespace

bool isIconName(std::string_view name) { return isWord(name, 64); }

PlaceholderTableParse parsePlaceholderTable(std::string_view text, const std::string& file) {
  PlaceholderTableParse out;
  std::map<std::string, int, std::less<>> seen;  // pattern -> line
  std::size_t start = 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline still counts; start then passes the end of the text and the
    // loop stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    const std::string_view t = trim(line);
    // Skipped lines have already been counted, so the numbers in messages match the file.
    if (t.empty() || t.find_first_not_of(" \t") == std::string_view::npos || t.front() == '#')
      continue;
    const auto where = [&] { return file + ":" + std::to_string(lineNo) + ": "; };
    PlaceholderRow row;
    row.line = lineNo;
    if (std::string error = parseRow(columnsOf(line), row); !error.empty()) {
      out.errors.push_back(where() + error);
      continue;
    }
    // The first good row for a pattern wins. A row that failed to parse was never put in `seen`,
    // so a later correct one with the same pattern is accepted.
    if (auto it = seen.find(row.pattern); it != seen.end()) {
      out.errors.push_back(where() + "the pattern \"" + row.pattern + "\" is already on line " +
                           std::to_string(it->second) + "; this row is skipped");
      continue;
    }
    // Copies the pattern, so it has to come before the row is moved away.
    seen.emplace(row.pattern, lineNo);
    out.rows.push_back(std::move(row));
  }
  return out;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last '*' seen.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // A star first stands for nothing: the pattern moves on while the name stays where it is.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it. For
      // "b*rd" and "brrd", 'd' fails against the second 'r', so the star takes the first 'r' and
      // the rest then matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up; anything but stars left in the pattern means it was too long for the
  // name.
  return p == pattern.size();
}

PlaceholderTable::PlaceholderTable(std::vector<PlaceholderRow> rows) : rows_(std::move(rows)) {
  order_.reserve(rows_.size());
  // Indices rather than pointers, so the order stays right when the table is copied or moved, and
  // rows() keeps the written order.
  for (std::size_t i = 0; i < rows_.size(); ++i) order_.push_back(i);
  std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
    const PlaceholderRow &ra = rows_[a], &rb = rows_[b];
    const bool ea = ra.pattern.find('*') == std::string::npos;
    const bool eb = rb.pattern.find('*') == std::string::npos;
    // A pattern without a star goes first even when a starred one has more literal characters.
    if (ea != eb) return ea;
    const std::size_t la = literalCount(ra.pattern), lb = literalCount(rb.pattern);
    if (la != lb) return la > lb;
    return ra.line < rb.line;
  });
}

const PlaceholderRow* PlaceholderTable::find(std::string_view name) const {
  for (std::size_t i : order_) {
    if (matchesPattern(rows_[i].pattern, name)) return &rows_[i];
  }
  return nullptr;
}

}  // namespace desktop
