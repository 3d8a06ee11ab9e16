// The web build's XML reader. The desktop and headless builds read particle files with Debian's
// tinyxml2, which has no WebAssembly build; this small reader of our own answers the part of that
// interface the engine uses (a document, its elements, their names, first texts and lines) so the
// engine's sources compile unchanged. Elements, attributes (skipped), text with the five named
// entities and numeric character references, CDATA, comments, processing instructions and a
// DOCTYPE are understood; anything else is an error with the line it was found on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {

enum XMLError {
  XML_SUCCESS = 0,
  XML_ERROR_EMPTY_DOCUMENT = 13,
  XML_ERROR_PARSING_ELEMENT = 6,
  XML_ERROR_PARSING_TEXT = 8,
  XML_ERROR_PARSING_CDATA = 9,
  XML_ERROR_PARSING_COMMENT = 10,
  XML_ERROR_PARSING_DECLARATION = 11,
  XML_ERROR_PARSING_UNKNOWN = 12,
  XML_ERROR_MISMATCHED_ELEMENT = 14,
  XML_ERROR_PARSING = 15,
};

class XMLElement {
 public:
  const char* Name() const { return name_.c_str(); }
  // The text when the element's first child is text, else null.
  const char* GetText() const { return firstIsText_ ? text_.c_str() : nullptr; }
  int GetLineNum() const { return line_; }
  const XMLElement* FirstChildElement() const {
    return children_.empty() ? nullptr : children_.front().get();
  }
  const XMLElement* NextSiblingElement() const { return next_; }

 private:
  friend class XMLDocument;
  std::string name_;
  std::string text_;
  bool firstIsText_ = false;
  bool hasChild_ = false;  // any child at all, text or element
  int line_ = 0;
  std::vector<std::unique_ptr<XMLElement>> children_;
  const XMLElement* next_ = nullptr;
};

class XMLDocument {
 public:
  XMLError Parse(const char* input, std::size_t size) {
    top_.clear();
    error_ = XML_SUCCESS;
    errorLine_ = 0;
    s_ = input;
    n_ = input ? size : 0;
    i_ = 0;
    line_ = 1;
    if (at("\xEF\xBB\xBF")) i_ = 3;  // a byte order mark
    skipSpace();
    if (i_ >= n_) return fail(XML_ERROR_EMPTY_DOCUMENT, 0);
    // As tinyxml2 reads a document: text, comments and declarations may stand between elements
    // at the top as well; the first element is the root and the others follow it as siblings.
    XMLElement* last = nullptr;
    while (i_ < n_ && error_ == XML_SUCCESS) {
      skipMisc();
      if (error_ != XML_SUCCESS || i_ >= n_) break;
      if (at("</")) return fail(XML_ERROR_MISMATCHED_ELEMENT, line_);
      if (s_[i_] != '<') {
        text();
        continue;
      }
      std::unique_ptr<XMLElement> e = element();
      if (!e) break;
      if (last) last->next_ = e.get();
      last = e.get();
      top_.push_back(std::move(e));
    }
    return error_;
  }
  XMLError ErrorID() const { return error_; }
  int ErrorLineNum() const { return errorLine_; }
  const char* ErrorName() const {
    switch (error_) {
      case XML_SUCCESS:
        return "XML_SUCCESS";
      case XML_ERROR_EMPTY_DOCUMENT:
        return "XML_ERROR_EMPTY_DOCUMENT";
      case XML_ERROR_PARSING_ELEMENT:
        return "XML_ERROR_PARSING_ELEMENT";
      case XML_ERROR_PARSING_TEXT:
        return "XML_ERROR_PARSING_TEXT";
      case XML_ERROR_PARSING_CDATA:
        return "XML_ERROR_PARSING_CDATA";
      case XML_ERROR_PARSING_COMMENT:
        return "XML_ERROR_PARSING_COMMENT";
      case XML_ERROR_PARSING_DECLARATION:
        return "XML_ERROR_PARSING_DECLARATION";
      case XML_ERROR_PARSING_UNKNOWN:
        return "XML_ERROR_PARSING_UNKNOWN";
      case XML_ERROR_MISMATCHED_ELEMENT:
        return "XML_ERROR_MISMATCHED_ELEMENT";
      case XML_ERROR_PARSING:
        return "XML_ERROR_PARSING";
    }
    return "XML_ERROR_PARSING";
  }
  const XMLElement* RootElement() const { return top_.empty() ? nullptr : top_.front().get(); }

 private:
  static constexpr int kMaxDepth = 256;

  XMLError fail(XMLError e, int line) {
    if (error_ == XML_SUCCESS) {
      error_ = e;
      errorLine_ = line;
    }
    return error_;
  }
  bool at(const char* word) const {
    std::size_t k = 0;
    for (; word[k]; ++k) {
      if (i_ + k >= n_ || s_[i_ + k] != word[k]) return false;
    }
    return true;
  }
  void advance(std::size_t count) {
    for (std::size_t k = 0; k < count && i_ < n_; ++k) {
      if (s_[i_] == '\n') ++line_;
      ++i_;
    }
  }
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' || c == '.';
  }
  void skipSpace() {
    while (i_ < n_ && isSpace(s_[i_])) advance(1);
  }
  // Skips up to and past `end`; false when the text ends first.
  bool skipPast(const char* end) {
    while (i_ < n_ && !at(end)) advance(1);
    if (i_ >= n_) return false;
    for (const char* p = end; *p; ++p) advance(1);
    return true;
  }
  // Whitespace, comments, processing instructions and a DOCTYPE outside the root element.
  void skipMisc() {
    for (;;) {
      skipSpace();
      const int start = line_;
      if (at("<?")) {
        if (!skipPast("?>")) fail(XML_ERROR_PARSING_DECLARATION, start);
      } else if (at("<!--")) {
        if (!skipPast("-->")) fail(XML_ERROR_PARSING_COMMENT, start);
      } else if (at("<!")) {
        if (!skipPast(">")) fail(XML_ERROR_PARSING_UNKNOWN, start);
      } else {
        return;
      }
      if (error_ != XML_SUCCESS) return;
    }
  }
  std::string name() {
    const std::size_t b = i_;
    while (i_ < n_ && isNameChar(s_[i_])) advance(1);
    return std::string(s_ + b, i_ - b);
  }
  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  // Text up to the next '<', entities replaced.
  std::string text() {
    std::string out;
    while (i_ < n_ && s_[i_] != '<') {
      if (s_[i_] != '&') {
        out += s_[i_];
        advance(1);
        continue;
      }
      const std::size_t semi = std::string(s_ + i_, std::min<std::size_t>(n_ - i_, 12)).find(';');
      const std::string ref =
          semi == std::string::npos ? std::string() : std::string(s_ + i_ + 1, semi - 1);
      static const char* const kNamed[][2] = {
          {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
      bool known = false;
      for (const auto& e : kNamed) {
        if (ref == e[0]) {
          out += e[1];
          known = true;
        }
      }
      if (!known && ref.size() > 1 && ref[0] == '#') {
        const bool hex = ref[1] == 'x' || ref[1] == 'X';
        std::uint32_t cp = 0;
        bool digits = ref.size() > (hex ? 2u : 1u);
        for (std::size_t k = hex ? 2 : 1; k < ref.size() && digits; ++k) {
          const char c = ref[k];
          int v = -1;
          if (c >= '0' && c <= '9') v = c - '0';
          if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
          if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
          if (v < 0 || cp > 0x10FFFF) digits = false;
          cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
        }
        if (digits && cp <= 0x10FFFF) {
          appendUtf8(out, cp);
          known = true;
        }
      }
      if (known) {
        advance(semi + 1);
      } else {
        // An ampersand that starts no reference is kept as it is.
        out += '&';
        advance(1);
      }
    }
    return out;
  }
  std::unique_ptr<XMLElement> element(int depth = 0) {
    if (depth > kMaxDepth) {
      fail(XML_ERROR_PARSING_ELEMENT, line_);
      return nullptr;
    }
    auto e = std::make_unique<XMLElement>();
    e->line_ = line_;
    advance(1);  // '<'
    e->name_ = name();
    if (e->name_.empty()) {
      fail(XML_ERROR_PARSING_ELEMENT, e->line_);
      return nullptr;
    }
    // Attributes: NAME="..." or NAME='...', skipped.
    for (;;) {
      skipSpace();
      if (i_ >= n_) {
        fail(XML_ERROR_PARSING_ELEMENT, e->line_);
        return nullptr;
      }
      if (at("/>")) {
        advance(2);
        return e;
      }
      if (s_[i_] == '>') {
        advance(1);
        break;
      }
      const std::string attr = name();
      skipSpace();
      if (attr.empty() || i_ >= n_ || s_[i_] != '=') {
        fail(XML_ERROR_PARSING_ELEMENT, line_);
        return nullptr;
      }
      advance(1);
      skipSpace();
      if (i_ >= n_ || (s_[i_] != '"' && s_[i_] != '\'')) {
        fail(XML_ERROR_PARSING_ELEMENT, line_);
        return nullptr;
      }
      const char quote[2] = {s_[i_], 0};
      advance(1);
      if (!skipPast(quote)) {
        fail(XML_ERROR_PARSING_ELEMENT, e->line_);
        return nullptr;
      }
    }
    // Content up to the matching end tag.
    XMLElement* last = nullptr;
    for (;;) {
      if (i_ >= n_) {
        fail(XML_ERROR_PARSING_ELEMENT, e->line_);
        return nullptr;
      }
      const int start = line_;
      if (at("</")) {
        advance(2);
        const std::string end = name();
        skipSpace();
        if (end != e->name_ || i_ >= n_ || s_[i_] != '>') {
          fail(XML_ERROR_MISMATCHED_ELEMENT, start);
          return nullptr;
        }
        advance(1);
        return e;
      }
      if (at("<!--")) {
        if (!skipPast("-->")) {
          fail(XML_ERROR_PARSING_COMMENT, start);
          return nullptr;
        }
        continue;
      }
      if (at("<![CDATA[")) {
        advance(9);
        const std::size_t b = i_;
        if (!skipPast("]]>")) {
          fail(XML_ERROR_PARSING_CDATA, start);
          return nullptr;
        }
        addText(*e, std::string(s_ + b, i_ - b - 3), false);
        continue;
      }
      if (at("<?") || at("<!")) {
        fail(XML_ERROR_PARSING_UNKNOWN, start);
        return nullptr;
      }
      if (s_[i_] == '<') {
        std::unique_ptr<XMLElement> child = element(depth + 1);
        if (!child) return nullptr;
        if (last) last->next_ = child.get();
        last = child.get();
        e->hasChild_ = true;
        e->children_.push_back(std::move(child));
        continue;
      }
      addText(*e, text(), true);
    }
  }
  // Text between elements that is only whitespace is not a child (as when whitespace is kept).
  static void addText(XMLElement& e, const std::string& t, bool plain) {
    bool blank = plain;
    for (char c : t) blank = blank && isSpace(c);
    if (blank) return;
    if (!e.hasChild_) {
      e.firstIsText_ = true;
      e.text_ = t;
    }
    e.hasChild_ = true;
  }

  std::vector<std::unique_ptr<XMLElement>> top_;
  XMLError error_ = XML_SUCCESS;
  int errorLine_ = 0;
  const char* s_ = nullptr;
  std::size_t n_ = 0;
  std::size_t i_ = 0;
  int line_ = 1;
};

}  // namespace tinyxml2
