// Staged output files: the writers (WordFile, SectionDataFile, TextOutput)
// put the same bytes under the final name only when complete, give it the
// mode a create-or-truncate in place gave, and leave the final name as it
// was on every failure, with no temporary left behind.
#include "common/staged_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/interrupt.h"
#include "common/section_data_file.h"
#include "common/stop.h"
#include "common/text_files.h"
#include "common/wordfile.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using suite_test::read_file;
using suite_test::TempDir;
using suite_test::write_file;

constexpr mode_t kUmask = 027;

// The umask of the tests, restored afterwards.
class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(old_); }
  UmaskGuard(const UmaskGuard&) = delete;
  UmaskGuard& operator=(const UmaskGuard&) = delete;

 private:
  mode_t old_;
};

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The three writers, each writing `content` to `name` completely.
struct Writer {
  const char* name;
  std::function<void(const std::string& name, const std::string& content)> write;
};

const Writer kWriters[] = {
    {"WordFile",
     [](const std::string& name, const std::string& content) {
       suite::WordFile f;
       ASSERT_TRUE(f.create_staged(name));
       f.seek(4);  // positioned writes, the second one in front of the first
       ASSERT_TRUE(f.write(content.data() + 4, content.size() - 4));
       f.seek(0);
       ASSERT_TRUE(f.write(content.data(), 4));
       ASSERT_TRUE(f.commit());
     }},
    {"SectionDataFile",
     [](const std::string& name, const std::string& content) {
       suite::SectionDataFile f(name, 11);
       const std::vector<float> v = suite_test::read_floats(content);
       for (size_t i = 0; i + 2 < v.size(); i += 3) f.put(v[i], v[i + 1], v[i + 2]);
       f.close();
     }},
    {"TextOutput",
     [](const std::string& name, const std::string& content) {
       suite::TextOutput f(name);
       f.stream() << content;
       f.close();
     }},
};

class StagedWriter : public ::testing::TestWithParam<Writer> {};

// Twelve bytes of three floats: a whole data point for SectionDataFile.
const std::string kContent = std::string("\x00\x00\xC0\x3F\x00\x00\x00\xC0\x00\x00\x80\x3F", 12);

TEST_P(StagedWriter, NewFileSameBytesAndTheModeOfACreate) {
  const UmaskGuard mask(kUmask);
  const TempDir dir("staged", suite_test::kEnter);
  GetParam().write("out.bin", kContent);
  EXPECT_EQ(read_file("out.bin"), kContent);
  EXPECT_EQ(mode_of("out.bin"), 0666 & ~kUmask);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
}

TEST_P(StagedWriter, ExistingFileReplacedKeepingItsMode) {
  const UmaskGuard mask(kUmask);
  const TempDir dir("staged", suite_test::kEnter);
  for (const mode_t mode : {mode_t{0600}, mode_t{0604}, mode_t{0755}}) {
    write_file("out.bin", "an older and longer content than the new one");
    ASSERT_EQ(::chmod("out.bin", mode), 0);
    GetParam().write("out.bin", kContent);
    EXPECT_EQ(read_file("out.bin"), kContent);
    EXPECT_EQ(mode_of("out.bin"), mode) << std::oct << mode;
  }
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
}

// A symbolic link stays a link; its target is replaced, as when the file was
// opened through the link.
TEST_P(StagedWriter, ThroughASymbolicLinkItsTargetIsReplaced) {
  const TempDir dir("staged", suite_test::kEnter);
  fs::create_directory("data");
  write_file("data/real.bin", "old");
  fs::create_symlink("data/real.bin", "link.bin");
  GetParam().write("link.bin", kContent);
  EXPECT_TRUE(fs::is_symlink("link.bin"));
  EXPECT_EQ(read_file("data/real.bin"), kContent);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"data", "link.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Writers, StagedWriter, ::testing::ValuesIn(kWriters),
                         [](const auto& p) { return std::string(p.param.name); });

// The ways a writer fails: each leaves the final name as it was (here an
// older file) and no temporary.
struct FailureCase {
  const char* name;
  std::function<void()> run;  // writes "out.bin" and fails
};

// Writes beyond this many bytes fail (EFBIG) while a FileSizeLimit lives.
constexpr rlim_t kLimit = 4096;

class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old_action_);
    const rlimit small{kLimit, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  struct sigaction old_action_ {};
};

const std::string kLarge(3 * kLimit, 'z');

void expect_write_failure(const std::function<void()>& body) {
  try {
    body();
    ADD_FAILURE() << "no run-time failure";
  } catch (const suite::RunFailure& e) {
    EXPECT_EQ(e.condition(), suite::kWriteFailed);
    EXPECT_EQ(e.file(), "out.bin");
  }
}

const FailureCase kFailures[] = {
    {"WordFileFailedWrite",
     [] {
       const FileSizeLimit limit;
       suite::WordFile f;
       ASSERT_TRUE(f.create_staged("out.bin"));
       (void)f.write(kLarge.data(), kLarge.size());
       EXPECT_FALSE(f.commit());
     }},
    {"WordFileFailureRemembered",
     [] {
       suite::WordFile f;
       ASSERT_TRUE(f.create_staged("out.bin"));
       ASSERT_TRUE(f.write(kContent.data(), kContent.size()));
       f.set_failed();  // as GEOOUT does after a short row file
       EXPECT_FALSE(f.commit());
     }},
    {"WordFileClosedWithoutCommit",
     [] {
       suite::WordFile f;
       ASSERT_TRUE(f.create_staged("out.bin"));
       ASSERT_TRUE(f.write(kContent.data(), kContent.size()));
       EXPECT_TRUE(f.close());
     }},
    {"SectionDataFileFailedWrite",
     [] {
       const FileSizeLimit limit;
       expect_write_failure([] {
         suite::SectionDataFile f("out.bin", 11);
         for (int i = 0; i < 1000; ++i) f.put(1.0f, 2.0f, 3.0f);
         f.close();
       });
     }},
    {"SectionDataFileLeftByAnException",
     [] {
       try {
         suite::SectionDataFile f("out.bin", 11);
         f.put(1.0f, 2.0f, 3.0f);
         throw suite::ProgramStop{};
       } catch (const suite::ProgramStop&) {
       }
     }},
    {"TextOutputFailedWrite",
     [] {
       const FileSizeLimit limit;
       expect_write_failure([] {
         suite::TextOutput f(std::string("out.bin"));
         f.stream() << kLarge;
         f.close();
       });
     }},
    {"TextOutputLeftByAnException",
     [] {
       try {
         suite::TextOutput f(std::string("out.bin"));
         f.line("half of it");
         throw suite::ProgramStop{};
       } catch (const suite::ProgramStop&) {
       }
     }},
};

class StagedFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StagedFailure, FinalNameKeepsWhatItHeldAndNoTemporaryIsLeft) {
  const TempDir dir("staged", suite_test::kEnter);
  write_file("out.bin", "older");
  ASSERT_EQ(::chmod("out.bin", 0640), 0);
  GetParam().run();
  EXPECT_EQ(read_file("out.bin"), "older");
  EXPECT_EQ(mode_of("out.bin"), 0640u);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.bin"}));
  // Without an older file, no file appears.
  ASSERT_EQ(::unlink("out.bin"), 0);
  GetParam().run();
  EXPECT_EQ(dir.entries(), (std::set<std::string>{}));
}

INSTANTIATE_TEST_SUITE_P(Failures, StagedFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& p) { return std::string(p.param.name); });

// Names no temporary can stand in for: refused like a create in place.
TEST(StagedFile, RefusesWhatACreateInPlaceRefuses) {
  const TempDir dir("staged", suite_test::kEnter);
  fs::create_directory("sub");
  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c : {Case{"", ENOENT}, Case{"sub", EISDIR}, Case{"sub/", EISDIR},
                        Case{"missing/out.bin", ENOENT}}) {
    suite::StagedFile f;
    errno = 0;
    EXPECT_FALSE(f.create(c.name)) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    EXPECT_FALSE(f.active());
  }
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"sub"}));
}

// A device is written in place: a rename would replace the device.
TEST(StagedFile, DeviceIsWrittenInPlace) {
  suite::WordFile f;
  ASSERT_TRUE(f.create_staged("/dev/null"));
  ASSERT_TRUE(f.write(kContent.data(), kContent.size()));
  EXPECT_TRUE(f.commit());
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A final name as long as a directory entry may be still gets its temporary
// beside it.
TEST(StagedFile, LongestNameStillStaged) {
  const TempDir dir("staged", suite_test::kEnter);
  const std::string name(255, 'n');
  suite::StagedFile f;
  ASSERT_TRUE(f.create(name));
  EXPECT_NE(f.write_name(), name);
  EXPECT_LE(f.write_name().size(), 255u);
  EXPECT_TRUE(f.commit());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{name}));
}

// While it is written the temporary is registered for removal on an
// interruption; once renamed, the final file is not.
TEST(StagedFile, RegisteredForInterruptionUntilCommitted) {
  const TempDir dir("staged", suite_test::kEnter);
  suite::StagedFile a;
  ASSERT_TRUE(a.create("a.bin"));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{a.write_name()}));
  suite::remove_registered_files();
  EXPECT_EQ(dir.entries(), (std::set<std::string>{}));
  a.discard();

  suite::StagedFile b;
  ASSERT_TRUE(b.create("b.bin"));
  ASSERT_TRUE(b.commit());
  suite::remove_registered_files();
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"b.bin"}));
}

// Temporaries of one process never collide, and a moved one stays in force.
TEST(StagedFile, TemporariesAreDistinctAndMoveWithTheObject) {
  const TempDir dir("staged", suite_test::kEnter);
  suite::StagedFile a;
  suite::StagedFile b;
  ASSERT_TRUE(a.create("same.bin"));
  ASSERT_TRUE(b.create("same.bin"));
  EXPECT_NE(a.write_name(), b.write_name());
  EXPECT_TRUE(a.write_name().starts_with(".same.bin."));
  suite::StagedFile moved = std::move(a);
  EXPECT_FALSE(a.active());  // the moved-from object holds nothing
  write_file(moved.write_name(), "from a");
  EXPECT_TRUE(moved.commit());
  b.discard();
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"same.bin"}));
  EXPECT_EQ(read_file("same.bin"), "from a");
}

}  // namespace
