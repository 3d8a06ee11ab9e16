// Runs every end-to-end script in tests/e2e through the headless player and checks the trace
// lines each one expects, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/Harness.h"

namespace {

struct Expectation {
  std::string text;  // trace line without its time
  std::string time;  // "" or the pinned time, e.g. "5.100"
};

// One .txt file: the whole text, fed to the player unchanged, and what its marker lines ask for.
// The markers start with "#", so the script parser skips them as comments.
struct ScriptCase {
  std::string name;
  std::string script;
  std::vector<std::string> args;
  std::vector<Expectation> expected;
  int exitCode = 0;
  std::vector<std::pair<int, std::string>> counts;  // exactly N lines with this text
};

// Found by gtest through argument-dependent lookup; failures then show the script's name instead
// of the raw struct.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// Reads the markers at the start of a line: "#> " a trace line, "#! " arguments, "#~ " a count,
// "#= " the exit code. A number that can't be read makes std::stoi throw.
std::vector<ScriptCase> loadCases() {
  std::vector<ScriptCase> cases;
  const std::filesystem::path dir = std::filesystem::path(FK_SOURCE_DIR) / "tests" / "e2e";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    ScriptCase c;
    c.name = entry.path().stem().string();
    std::ifstream in(entry.path());
    std::stringstream all;
    all << in.rdbuf();
    c.script = all.str();
    std::istringstream lines(c.script);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("#> ", 0) == 0) {
        Expectation e;
        e.text = line.substr(3);
        // "#> @5.100 scene X" gives the time "5.100" and the text "scene X".
        if (e.text.rfind("@", 0) == 0) {
          const auto sp = e.text.find(' ');
          e.time = e.text.substr(1, sp - 1);
          e.text = e.text.substr(sp + 1);
        }
        c.expected.push_back(e);
      } else if (line.rfind("#! ", 0) == 0) {
        std::istringstream words(line.substr(3));
        std::string w;
        while (words >> w) c.args.push_back(w);
      } else if (line.rfind("#~ ", 0) == 0) {
        // "#~ 3 scene X" asks for exactly three lines "scene X".
        const auto sp = line.find(' ', 3);
        c.counts.emplace_back(std::stoi(line.substr(3, sp - 3)), line.substr(sp + 1));
      } else if (line.rfind("#= ", 0) == 0) {
        c.exitCode = std::stoi(line.substr(3));
      }
    }
    cases.push_back(std::move(c));
  }
  // Directory order is unspecified; sorting keeps the test order stable.
  std::sort(cases.begin(), cases.end(),
            [](const ScriptCase& a, const ScriptCase& b) { return a.name < b.name; });
  return cases;
}

class Scripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Scripts, PrintTheExpectedTrace) {
  const ScriptCase& c = GetParam();
  const auto r = support::runSim(c.args, c.script);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  std::istringstream out(r.out);
  std::string line;
  // Index of the first expectation not yet met. Other trace lines may come between matches, and
  // one line meets at most one expectation.
  std::size_t next = 0;
  while (next < c.expected.size() && std::getline(out, line)) {
    const auto sp = line.find(' ');
    if (sp == std::string::npos) continue;
    const Expectation& e = c.expected[next];
    // Times are compared as text, so a pinned "5.1" does not match "5.100".
    if (line.substr(sp + 1) == e.text && (e.time.empty() || line.substr(0, sp) == e.time)) ++next;
  }
  for (const auto& [n, text] : c.counts) {
    int seen = 0;
    // Counting needs a fresh stream, as the loop above has already consumed part of the trace.
    std::istringstream again(r.out);
    while (std::getline(again, line)) {
      const auto sp = line.find(' ');
      seen += sp != std::string::npos && line.substr(sp + 1) == text;
    }
    EXPECT_EQ(seen, n) << text;
  }
  EXPECT_EQ(next, c.expected.size())
      << "missing, in order: " << (next < c.expected.size() ? c.expected[next].text : "")
      << "\n--- trace ---\n"
      << r.out.substr(0, 20000);
}

INSTANTIATE_TEST_SUITE_P(E2e, Scripts, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) {
                           // gtest allows only letters, digits and underscores here, and names
                           // must be unique: a-b.txt and a_b.txt would clash.
                           std::string n = param.param.name;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

}  // namespace
