// libFuzzer's arguments made independent of the working directory, which a
// fuzz target changes on its first run (fuzz_support.h).
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Flags whose value names a file or directory.
constexpr std::string_view kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=",
                                           "-features_dir=", "-merge_control_file=", "-dict="};

std::string absolute(std::string_view path) {
  return path.empty() ? std::string() : std::filesystem::absolute(path).string();
}

}  // namespace

// Called by libFuzzer before it reads its arguments: corpus directories,
// input files and path-valued flags become absolute, so that they still name
// the same files after the target has moved into its scratch directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  for (int n = 0; n < *argc; ++n) {
    const std::string_view arg = (*argv)[n];
    std::string changed(arg);
    if (n > 0 && !arg.empty() && arg[0] != '-') changed = absolute(arg);
    for (const std::string_view flag : kPathFlags)
      if (arg.substr(0, flag.size()) == flag)
        changed = std::string(flag) + absolute(arg.substr(flag.size()));
    args.push_back(changed);
  }
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argv = pointers.data();
  return 0;
}
