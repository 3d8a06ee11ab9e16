// The table that says what each placeholder picture is (assets/placeholders.tsv): one row a
// picture or a family of pictures, five tab-separated columns
//
//   pattern  kind  family  caption  icon
//
// `pattern` is a picture name in which `*` matches any run of characters; `kind` the shape drawn
// (or `-`: guessed from the name), optionally `@NN` after it (50 to 100): drawn at NN per cent of
// the picture's size, centred, the rest clear (a button that must keep clear of its neighbours
// while its touch area stays the picture's); `family` a colour name or a family word (or `-`: the
// family comes from the name); `caption` words drawn on the picture, `|` between lines (or `-`);
// `icon` the name of assets/icons/NAME.icon (or `-`). `#` starts a comment line.
//
// The parser is a pure function of the text: bad rows are skipped, each with one message
// "FILE:LINE: what is wrong", and it never fails as a whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/PlaceholderKind.h"

namespace desktop {

struct PlaceholderRow {
  std::string pattern;
  bool hasKind = false;  // false: the kind is guessed from the name
  PlaceholderKind kind = PlaceholderKind::Card;
  float share = 1;                   // "KIND@NN": drawn at NN % of the picture, centred
  std::string family;                // empty: from the picture's name
  std::vector<std::string> caption;  // lines; empty: none
  std::string icon;                  // empty: none
  int line = 0;                      // where the row was written
};

struct PlaceholderTableParse {
  std::vector<PlaceholderRow> rows;
  std::vector<std::string> errors;  // "FILE:LINE: what is wrong", in line order
};

inline constexpr std::size_t kMaxCaptionBytes = 200;
inline constexpr std::size_t kMaxCaptionLines = 4;

PlaceholderTableParse parsePlaceholderTable(std::string_view text, const std::string& file);

// True when `name` matches `pattern` as a whole (`*`: any run of characters, case matters).
bool matchesPattern(std::string_view pattern, std::string_view name);

// True for a name that may stand for a file under assets/icons/ (letters, digits, '_' and '-').
bool isIconName(std::string_view name);

class PlaceholderTable {
 public:
  PlaceholderTable() = default;
  explicit PlaceholderTable(std::vector<PlaceholderRow> rows);

  // The row for a picture: an exact name first, then the pattern with the most characters that
  // are not `*`; a tie goes to the row written first. Null when no row matches.
  const PlaceholderRow* find(std::string_view name) const;
  const std::vector<PlaceholderRow>& rows() const { return rows_; }

 private:
  std::vector<PlaceholderRow> rows_;
  std::vector<std::size_t> order_;  // rows_ from the most specific to the least
};

}  // namespace desktop
