/*
 * Runs game code on the headless backend in a private copy of the built data and turns what it
 * leaves behind into values that tests can compare. MakeGameDir makes the copy, RunHeadless runs a
 * body and gathers exit status and trace, and RunGame and RunGameIn do so for the whole program.
 * TraceEvents and TraceTime take the trace lines apart.
 */
#include "support/game_fixture.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/common/file_system.h"

#include "frame/startup.h"

namespace fs = std::filesystem;

namespace {

// The folders this test process made, removed when it ends.
struct GameDirs {
  std::vector<fs::path> made;
  ~GameDirs() {
    // With an error code a failed delete is reported, not thrown; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    for (const fs::path& dir : made) fs::remove_all(dir, ignored);
  }
};

GameDirs& MadeGameDirs() {
  static GameDirs dirs;
  return dirs;
}

}  // namespace

std::string MakeGameDir() {
  static std::atomic<int> counter{0};
  fs::path dir = fs::temp_directory_path() /
                 ("gravlok-test-" + std::to_string(platform::common::ProcessId()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  // Noted before it is created, so a copy that fails halfway is removed too.
  MadeGameDirs().made.push_back(dir);
  fs::create_directories(dir);
  // The data only: the executables beside it are large, and tests that run one copy it themselves.
  for (const fs::directory_entry& entry : fs::directory_iterator(GRAVLOK_GAME_DIR)) {
    // Directories carry the execute bit as well, so only regular files are tested; otherwise the
    // data folders would be left out.
    const bool executable = entry.is_regular_file() && (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (!executable) fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
  }
  return dir.string();
}

GameRun RunHeadless(platform::headless::Options options, const std::function<void()>& body) {
  GameRun run;
  run.dir = options.dir;
  run.status = platform::headless::Run(options, body);
  run.trace = platform::headless::Trace();
  return run;
}

GameRun RunGameIn(const std::string& dir, const std::string& script, double until) {
  platform::headless::Options options;
  options.dir = dir;
  options.script = script;
  options.until = until;
  return RunHeadless(options, [] { RunProgram(); });
}

GameRun RunGame(const std::string& script, double until) { return RunGameIn(MakeGameDir(), script, until); }

std::vector<std::string> TraceEvents(const std::vector<std::string>& trace, const std::string& event) {
  std::vector<std::string> found;
  for (const std::string& line : trace) {
    std::istringstream in(line);
    std::string time, name;
    in >> time >> name;
    if (name != event) continue;
    std::string rest;
    // The separating space is still in front: "5.0000 exit 1" leaves " 1", which becomes "1". An
    // event without arguments adds an empty string and still counts.
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    found.push_back(rest);
  }
  return found;
}

double TraceTime(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

std::vector<unsigned char> ReadGameFile(const std::filesystem::path& dir, const std::string& relativePath) {
  std::ifstream in(dir / relativePath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteGameFile(const std::filesystem::path& dir, const std::string& relativePath, const std::string& content) {
  fs::path path = dir / relativePath;
  fs::create_directories(path.parent_path());
  // Binary mode keeps line ends and zero bytes as given, and the temporary stream closes with this
  // statement, so the next read finds the file complete.
  std::ofstream(path, std::ios::binary) << content;
}
