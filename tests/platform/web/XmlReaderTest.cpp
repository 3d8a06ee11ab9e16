// The web build's XML reader against Debian's tinyxml2, which the other builds read particle
// files with: for the same text both must accept or reject it, and accepted documents must give
// the same elements, names, first texts and lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The web reader answers tinyxml2's names; here it is read under a name of its own beside the
// real library.
#define tinyxml2 fk_web_xml
#include "platform/web/xml/tinyxml2.h"
#undef tinyxml2
#include <tinyxml2.h>

namespace {

// A template because the two libraries' element types are unrelated and share only their member
// names. Writes one line per element, indented two spaces per level: <a><b>t</b></a> becomes `a @1
// -` and then `  b @1 "t"`.
template <class Element>
void describe(const Element* e, int depth, std::ostringstream& out) {
  // A null element ends the loop at once, so leaves and empty documents need no check of their
  // own.
  for (; e; e = e->NextSiblingElement()) {
    // Null means no text and prints as a bare dash, which keeps it distinct from an empty text,
    // printed as two quotes.
    const char* text = e->GetText();
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << e->Name() << " @"
        << e->GetLineNum() << (text ? " \"" + std::string(text) + "\"" : std::string(" -")) << "\n";
    describe(e->FirstChildElement(), depth + 1, out);
  }
}

// Holds copies, so it can be compared after the document it was read from is gone.
struct Reading {
  bool ok = false;
  bool empty = false;  // rejected as an empty document
  std::string tree;
};

Reading readWeb(const std::string& text) {
  fk_web_xml::XMLDocument doc;
  Reading r;
  r.ok = doc.Parse(text.data(), text.size()) == fk_web_xml::XML_SUCCESS;
  r.empty = doc.ErrorID() == fk_web_xml::XML_ERROR_EMPTY_DOCUMENT;
  std::ostringstream out;
  // Siblings of the root are walked too, so a second top-level element shows up in the tree. A
  // rejected text leaves the tree empty.
  if (r.ok) describe(doc.RootElement(), 0, out);
  r.tree = out.str();
  return r;
}

// Has to mirror readWeb step for step, otherwise a difference between the helpers would look like
// one between the readers.
Reading readTinyxml(const std::string& text) {
  tinyxml2::XMLDocument doc;
  Reading r;
  r.ok = doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
  r.empty = doc.ErrorID() == tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
  std::ostringstream out;
  if (r.ok) describe(doc.RootElement(), 0, out);
  r.tree = out.str();
  return r;
}

// Apart from the empty document, error codes are not compared: two readers may reject a text for
// different reasons and still agree.
void expectSame(const std::string& text, const std::string& what) {
  const Reading web = readWeb(text), lib = readTinyxml(text);
  EXPECT_EQ(web.ok, lib.ok) << what;
  EXPECT_EQ(web.empty, lib.empty) << what;
  EXPECT_EQ(web.tree, lib.tree) << what;
}

TEST(WebXmlReader, ReadsTheShippedParticleFilesAsTinyxml2Does) {
  int files = 0;
  // The path is relative, so the test has to run from the directory that holds assets.
  for (const auto& entry : std::filesystem::directory_iterator("assets/particles")) {
    if (entry.path().extension() != ".plist") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    // Checked separately because expectSame would also pass if both readers rejected the file.
    ASSERT_TRUE(readWeb(buf.str()).ok) << entry.path();
    expectSame(buf.str(), entry.path().string());
    ++files;
  }
  // Without this, a directory with no .plist files would pass unnoticed.
  EXPECT_GT(files, 0);
}

TEST(WebXmlReader, AgreesWithTinyxml2OnHandMadeDocuments) {
  // No expected results are listed, since tinyxml2 supplies them; a new case needs only its text.
  const std::vector<std::string> cases = {
      "",
      "   \n\t ",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//x//y\" \"z\">\n<plist/>",
      "<plist version='1.0'><dict><key>a</key><real>1.5</real></dict></plist>",
      "<a>\n  <b>one &amp; two &lt;3&gt; &quot;q&quot; &apos;s&apos;</b>\n  "
      "<c>&#65;&#x42;</c>\n</a>",
      "<a><b><![CDATA[x < y]]></b></a>",
      "<a><!-- a note --><b>t</b><!-- another --></a>",
      "<a>lead<b>t</b>tail</a>",
      "<a><b>  spaced  </b><c/><d></d></a>",
      "<!-- before --><a/><!-- after -->",
      "<a><b></a>",
      "<a>",
      "<a></b>",
      "<a><b>t</b>",
      "text before <a/>",
      "<a/><b/>",
      "<a x=1/>",
      "<a x=\"1\" y='2'>v</a>",
      "<a><!-- unclosed </a>",
      "<a><![CDATA[unclosed</a>",
      "<>",
      "<a>\xc3\xa9t\xc3\xa9</a>",
  };
  for (const std::string& text : cases) expectSame(text, "\"" + text + "\"");
}

TEST(WebXmlReader, DeepNestingIsAnErrorNotACrash) {
  std::string deep;
  // No tag is closed, so the text is invalid at any depth. What matters is that the reader returns
  // an error instead of using up the call stack.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(readWeb(deep).ok);
}

}  // namespace
