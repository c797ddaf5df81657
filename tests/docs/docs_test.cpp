// The documentation against what it documents: the console output, run logs
// and files quoted in README.md and docs/ are what the programs write when
// the quoted commands run; the prompts in the manual pages are the ones the
// programs show; the status codes in the README and in minc(3) are those of
// the public header; the example sources the README shows are the files in
// examples/.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kSource = SUITE_SOURCE_DIR;
const std::string kBuild = SUITE_BINARY_DIR;

std::string source_file(const std::string& rel) {
  const std::string text = suite_test::read_file(kSource + "/" + rel);
  EXPECT_FALSE(text.empty()) << rel;
  return text;
}

// The first fenced block that opens after the line holding the first
// occurrence of `marker` in `doc` (after the block that holds it, when it is
// inside one), without its fence lines and the indentation of its fence (a
// block in a list item); empty when there is none.
std::string block_after(const std::string& doc, const std::string& marker) {
  const size_t at = doc.find(marker);
  if (at == std::string::npos) return "";
  std::istringstream lines(doc);
  size_t pos = 0;
  bool inside = false, passed = false;
  size_t indent = 0;
  std::string body;
  for (std::string line; std::getline(lines, line); pos += line.size() + 1) {
    const size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos && line.compare(text, 3, "```") == 0) {
      if (inside && passed) return body;  // the quotation ends
      if (!inside && pos > at) passed = true;
      inside = !inside;
      indent = text;
      continue;
    }
    if (inside && passed) body += line.substr(std::min(indent, line.find_first_not_of(' '))) + "\n";
  }
  return "";
}

// The shell block that holds exactly `command`.
std::string command_block(const std::string& command) { return "```sh\n" + command + "\n```"; }

std::string without_cr(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c != '\r') s += c;
  return s;
}

// A documented command run as documented, from run/ in a fresh directory:
// ../build/bin/X is the program of this build, ../examples/ the bundled
// examples.
suite_test::RunResult run_documented(const std::string& command, const suite_test::TempDir& dir) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string w; in >> w;) {
    if (w.rfind("../build/", 0) == 0) w = kBuild + "/" + w.substr(9);
    if (w.rfind("../examples/", 0) == 0) w = kSource + "/examples/" + w.substr(12);
    words.push_back(w);
  }
  const std::string exe = words.front();
  words.erase(words.begin());
  return suite_test::run_program(exe, words, "", dir.path());
}

// A quoted output: the command, the document and the text after which the
// quotation follows, and what is quoted: standard output (whole or its
// end) or a file the command writes.
struct Quote {
  const char* name;
  const char* doc;
  const char* command;
  const char* marker;  // the quotation is the first block after it; nullptr:
                       // after the shell block of the command
  const char* file;    // nullptr: standard output
  bool tail = false;   // the quotation is the end of standard output
};

void PrintTo(const Quote& q, std::ostream* os) { *os << q.name; }

constexpr const char* kKelvaneX =
    "../build/bin/kelvane ../examples/mesh.msh ../examples/model_sus.den x 4400 4700 100 12.5 "
    "sect 0";
constexpr const char* kKelvaneT =
    "../build/bin/kelvane ../examples/mesh.msh ../examples/model_sus.den t 4500 7500 60 25 trav 0";
constexpr const char* kTorrin =
    "../build/bin/torrin ../examples/mesh.msh ../examples/model_sus.den x 4400 4700 100 12.5 "
    "tsect";
constexpr const char* kBrimlet =
    "../build/bin/brimlet ../examples/mesh.msh ../examples/model_sus.den filled.den 4300 4600 "
    "7200 7400 200 300 0.05";
constexpr const char* kAugerine =
    "../build/bin/augerine ../examples/mesh.msh ../examples/model_sus.den ../examples/holes.txt 1 "
    "1 2 3 samples.txt";
constexpr const char* kKelvanePlan =
    "../build/bin/kelvane ../examples/mesh.msh ../examples/model_sus.den z 287.5 287.5 10 1 plan "
    "0";

const Quote kQuotes[] = {
    {"kelvane_console", "README.md", kKelvaneX, nullptr, nullptr},
    {"kelvane_run_log", "README.md", kKelvaneX, "`run/minc.log` is:", "minc.log"},
    {"traverse_station_file", "README.md", kKelvaneT, "each number in 10 characters:", "trav.crd"},
    {"traverse_station_file_formats", "docs/file-formats.md", kKelvaneT, "(41 characters)",
     "trav.crd"},
    {"torrin_console_end", "README.md", kTorrin, "prints the banner and its mesh summary, then",
     nullptr, true},
    {"brimlet_console", "README.md", kBrimlet, nullptr, nullptr},
    {"augerine_console", "README.md", kAugerine, nullptr, nullptr},
    {"augerine_samples", "README.md", kAugerine, "`samples.txt`:", "samples.txt"},
    {"run_log_of_blocks", "docs/run-log.md", kKelvanePlan, kKelvanePlan, "minc.log"},
    {"torrin_run_log", "docs/run-log.md", kTorrin,
     "After the torrin example of the README:", "minc.log"},
};

class DocumentedOutput : public ::testing::TestWithParam<Quote> {};

TEST_P(DocumentedOutput, IsWhatTheProgramWrites) {
  const Quote& q = GetParam();
  const std::string doc = source_file(q.doc);
  ASSERT_TRUE(doc.find(q.command) != std::string::npos ||
              source_file("README.md").find(q.command) != std::string::npos)
      << "command not documented";
  const std::string marker = q.marker != nullptr ? q.marker : command_block(q.command);
  const std::string quoted = block_after(doc, marker);
  ASSERT_FALSE(quoted.empty()) << "no quotation after \"" << marker << "\" in " << q.doc;

  const suite_test::TempDir dir("docs_quote");
  const suite_test::RunResult r = run_documented(q.command, dir);
  ASSERT_TRUE(r.exited && r.status == 0) << r.err;
  const std::string actual = without_cr(q.file ? dir.read(q.file) : r.out);
  if (q.tail) {
    ASSERT_GE(actual.size(), quoted.size());
    EXPECT_EQ(actual.substr(actual.size() - quoted.size()), quoted);
  } else {
    EXPECT_EQ(actual, quoted);
  }
}

INSTANTIATE_TEST_SUITE_P(Docs, DocumentedOutput, ::testing::ValuesIn(kQuotes),
                         [](const auto& p) { return std::string(p.param.name); });

// The prompts a manual page lists at the end of its ARGUMENTS section, in an
// example block, one per line between quotation marks, blanks included.
std::vector<std::string> documented_prompts(const std::string& page) {
  const std::string text = source_file("docs/man/" + page);
  const size_t from = text.find(".SH ARGUMENTS\n");
  const size_t to = text.find("\n.SH ", from + 1);
  const size_t ex = text.find("\n.EX\n", from);
  const size_t ee = text.find("\n.EE\n", ex);
  std::vector<std::string> prompts;
  if (from == std::string::npos || ex > to || ee > to) return prompts;
  std::istringstream lines(text.substr(ex + 5, ee - ex - 4));
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('"'), close = line.rfind('"');
    if (open != std::string::npos && close > open)
      prompts.push_back(line.substr(open + 1, close - open - 1));
  }
  return prompts;
}

// Dialogues that together show every prompt of a program: the program run
// without arguments, the answers on standard input, in a directory holding
// the files named in `existing`.
struct Dialogue {
  std::string input;
  std::vector<std::string> existing;
};

struct Program {
  const char* name;
  std::vector<Dialogue> dialogues;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string answers(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const std::string kMesh = kSource + "/examples/mesh.msh";
const std::string kModel = kSource + "/examples/model_sus.den";

const Program kPrograms[] = {
    {"kelvane",
     {{answers({kMesh, kModel, "x", "4400", "4700", "100", "12.5", "sect", "0"}), {}},
      {answers({kMesh, kModel, "t", "4500", "7500", "60", "25", "trav", "0"}), {}}}},
    {"torrin", {{answers({kMesh, kModel, "x", "4400", "4700", "100", "12.5", "sect"}), {}}}},
    // The output model exists: brimlet asks before replacing it.
    {"brimlet",
     {{answers({kMesh, kModel, "filled.den", "y", "4300 4600", "7200 7400", "200 300", "0.05"}),
       {"filled.den"}}}},
    {"augerine",
     {{answers({kMesh, kModel, kSource + "/examples/holes.txt", "1", "1", "2", "3", "samples.txt"}),
       {}}}},
};

class ManualPrompts : public ::testing::TestWithParam<Program> {};

TEST_P(ManualPrompts, AreThePromptsTheProgramShows) {
  const Program& p = GetParam();
  std::string console;
  for (const Dialogue& d : p.dialogues) {
    const suite_test::TempDir dir("docs_prompts");
    for (const std::string& f : d.existing) dir.write(f, "");
    const suite_test::RunResult r =
        suite_test::run_program(kBuild + "/bin/" + p.name, {}, d.input, dir.path());
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    console += r.out;
  }
  const std::vector<std::string> prompts = documented_prompts(std::string(p.name) + ".1");
  EXPECT_GE(prompts.size(), 6u) << "too few prompts found in the page";
  for (const std::string& prompt : prompts)
    EXPECT_NE(console.find(prompt), std::string::npos) << "\"" << prompt << "\"";
}

INSTANTIATE_TEST_SUITE_P(Docs, ManualPrompts, ::testing::ValuesIn(kPrograms),
                         [](const auto& p) { return std::string(p.param.name); });

// name -> code, as a document lists them with `pattern` (name, then code).
std::map<std::string, int> listed_codes(const std::string& text, const std::string& pattern,
                                        bool code_first) {
  std::map<std::string, int> codes;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[code_first ? 2 : 1];
    const std::string code = (*it)[code_first ? 1 : 2];
    codes[name] = std::stoi(code);
  }
  return codes;
}

TEST(StatusCodes, ReadmeAndManualListThoseOfTheHeader) {
  const std::map<std::string, int> header = listed_codes(source_file("minc/include/minc_common.h"),
                                                         R"(\b(MINC_[A-Z_0-9]+) = (-?\d+))", false);
  EXPECT_EQ(header.size(), 19u);
  EXPECT_EQ(
      listed_codes(source_file("README.md"), R"(\n\| (-?\d+) \| `(MINC_[A-Z_0-9]+)` \|)", true),
      header);
  // minc(3) writes a minus as \-.
  std::string page = source_file("docs/man/minc.3");
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  EXPECT_EQ(listed_codes(page, R"re(\n\.BR (MINC_[A-Z_0-9]+) " \((-?\d+)\)")re", false), header);
}

TEST(ReadmeExamples, AreTheFilesOfExamples) {
  const std::string readme = source_file("README.md");
  struct Shown {
    const char* link;  // the README line above the block
    const char* file;
  };
  const Shown shown[] = {
      {"[`examples/c/call_minc.c`](examples/c/call_minc.c):", "examples/c/call_minc.c"},
      {"[`examples/cmake/CMakeLists.txt`](examples/cmake/CMakeLists.txt):",
       "examples/cmake/CMakeLists.txt"},
      {"[`examples/python/call_minc.py`](examples/python/call_minc.py):",
       "examples/python/call_minc.py"},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.file);
    EXPECT_EQ(block_after(readme, s.link), source_file(s.file));
  }
}

}  // namespace
