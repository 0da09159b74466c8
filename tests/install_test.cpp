/*
 * Installs the built game with CMake into a scratch directory and runs the installed programs
 * there as processes of their own. The fixture makes the layout and takes the write permission off
 * the game data; a test can then start a program with Start, wait for it with Finish and read the
 * files it left in out. Listings from before and after a run show whether anything was written
 * where nothing should be. When the tests run as root, Start runs the programs as nobody where
 * setpriv exists, since permissions would not stop root.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/front_end_script.h"
#include "support/game_fixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The chown commands below spell the same number out, so the two must change together.
constexpr int kNobody = 65534;

// Root writes through any permission bits, so the installed game runs as nobody when it can.
bool AsNobody() { return ::getuid() == 0 && fs::exists("/usr/bin/setpriv"); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A file that does not exist or cannot be opened gives an empty string, which lets callers wait
// for a file by reading it in a loop.
std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every entry below dir with its size, time and permissions.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto time = entry.last_write_time().time_since_epoch().count();
    // file_size fails on a directory, so those get 0. A 5-byte file with mode 0644 is listed as 5,
    // its time and 420, the permissions in decimal. Contents are not compared; a rewrite of the
    // same size shows in the time.
    const auto size = entry.is_regular_file() ? entry.file_size() : 0;
    listing[fs::relative(entry.path(), dir).string()] =
        std::to_string(size) + " " + std::to_string(time) + " " + std::to_string(static_cast<int>(entry.status().permissions()));
  }
  return listing;
}

// Starts a program of the installed game with HOME set, no screen and no sound device.
pid_t Start(const std::vector<std::string>& command, const fs::path& home, const fs::path& errors) {
  std::vector<std::string> arguments;
  if (AsNobody()) {
    // setpriv changes the user and then runs the command that follows in the same process, so the
    // pid stays that of the game. posix_spawn does not search PATH, hence the full path.
    arguments = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                 "--clear-groups"};
  }
  arguments.insert(arguments.end(), command.begin(), command.end());
  std::vector<std::string> environment = {"HOME=" + home.string(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string name = std::string(*variable).substr(0, std::string(*variable).find('='));
    // Variables set above are not taken over a second time. XDG_DATA_HOME is dropped without a
    // replacement, so that the user's directory comes out below HOME, where the tests look for it.
    if (name != "HOME" && name != "XDG_DATA_HOME" && name != "SDL_VIDEODRIVER" && name != "SDL_AUDIODRIVER") {
      environment.emplace_back(*variable);
    }
  }
  std::vector<char*> argv, envp;
  // argv and envp point into the strings, so arguments and environment must be complete here and
  // stay untouched until the spawn. posix_spawn needs the null pointer at the end of both.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in the order they were added. With / as working directory the program cannot come
  // upon game files through the directory the tests run in.
  posix_spawn_file_actions_addchdir_np(&actions, "/");
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : 0;
}

// The exit status, or -1 when it did not end within the limit (it is then killed).
int Finish(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // A death by signal is reported as a shell does: SIGTERM, 15, gives 143. So it cannot pass for
    // the 0 that the tests ask of a game that quits in order.
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("gravlok-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    prefix = root / "prefix";
    home = root / "home";
    out = root / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    const std::string install = std::string("'") + GRAVLOK_CMAKE + "' --install '" + GRAVLOK_BUILD_DIR + "' --prefix " +
                                Quoted(prefix) + " >" + Quoted(out / "install.txt") + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << Text(out / "install.txt");
    data = prefix / "share" / "gravlok";
    ASSERT_EQ(std::system(("chmod -R a-w " + Quoted(data)).c_str()), 0);
    if (AsNobody()) {
      // home and out were made by root, so without this the game could not write there as nobody.
      ASSERT_EQ(std::system(("chown -R 65534:65534 " + Quoted(home) + " " + Quoted(out)).c_str()), 0);
    }
  }
  void TearDown() override {
    // The write permission has to come back first: entries of a read-only directory cannot be
    // removed, except by root.
    std::system(("chmod -R u+w " + Quoted(root)).c_str());
    fs::remove_all(root);
  }

  fs::path root, prefix, home, out, data;
};

// Starts the installed runner on a match against the computer, out of it with
// Escape, then Quit from the menu; its trace goes to out/trace.txt.
pid_t StartMatch(const fs::path& prefix, const fs::path& data, const fs::path& user, const fs::path& home,
                 const fs::path& out, const fs::path& errors) {
  // Script lines are a time and a key. If MenuStartTime gave 10, Enter would come at 10.2, the
  // four 5s from 11.2 to 14.2, Escape at 17.2, Up at 31.2 and the last Enter at 31.7. The long
  // wait after Escape leaves the match time to close before the menu keys.
  const double start = MenuStartTime() + 0.2;
  std::ostringstream script;
  script << start << " enter\n";
  for (int k = 1; k <= 4; ++k) script << start + k << " 5\n";
  script << start + 7 << " esc\n" << start + 21 << " up\n" << start + 21.5 << " enter\n";
  WriteGameFile(out.string(), "keys.script", script.str());
  return Start({(prefix / "bin" / "gravlok-headless").string(), "--data", data.string(), "--user", user.string(),
                "--script", (out / "keys.script").string(), "--until", "200", "--trace", (out / "trace.txt").string()},
               home, errors);
}

TEST_F(Installed, LaysOutTheGameItsDataAndTheDesktopFiles) {
  for (const char* file : {"bin/gravlok", "bin/gravlok-headless", "share/gravlok/setup.dat", "share/gravlok/data/standard.pal",
                           "share/gravlok/pcx/menuscn.pcx", "share/applications/gravlok.desktop",
                           "share/metainfo/io.github.gravlok.gravlok.metainfo.xml", "share/man/man6/gravlok.6.gz",
                           "share/man/man6/gravlok-headless.6.gz", "share/doc/gravlok/copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  for (int size : {24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor" / name / "apps/gravlok.png")) << name;
  }
  const std::string game = Quoted(prefix / "bin" / "gravlok");
  EXPECT_EQ(std::system((game + " --version >" + Quoted(out / "version.txt")).c_str()), 0);
  EXPECT_EQ(Text(out / "version.txt"), "gravlok " GRAVLOK_VERSION "\n");
  EXPECT_EQ(std::system((game + " --help >" + Quoted(out / "help.txt")).c_str()), 0);
  EXPECT_NE(Text(out / "help.txt").find("--window WxH"), std::string::npos);
  const int bad = std::system((game + " --bogus 2>" + Quoted(out / "bad.txt")).c_str());
  // system returns a wait status, which has to be taken apart before it can be compared with 2; -1
  // stands for an end by signal.
  EXPECT_EQ(WIFEXITED(bad) ? WEXITSTATUS(bad) : -1, 2);
  EXPECT_NE(Text(out / "bad.txt").find("usage: gravlok"), std::string::npos);
  // Only the data: no executables, no one's settings or scratch pictures from the build.
  for (const char* stray : {"gravlok", "gravlok-headless", "tempsave.pcx", "tmpfight.pcx", "pcx/tmpfight.pcx"}) {
    EXPECT_FALSE(fs::exists(data / stray)) << stray;
  }
}

TEST_F(Installed, TwoCopiesAtOnceSetUpTheUsersDirectoryAndLeaveTheDataAlone) {
  const auto before = Listing(prefix);
  const std::string game = (prefix / "bin" / "gravlok").string();
  const pid_t first = Start({game, "--trace", (out / "first.trace").string()}, home, out / "first.txt");
  const pid_t second = Start({game, "--trace", (out / "second.trace").string()}, home, out / "second.txt");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // Once both games run (their traces have begun), a quit request to both.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A trace that is not there yet reads as empty too. At the deadline the loop lets go and the
  // signals are sent anyway, so the wait cannot hang the test.
  while ((Text(out / "first.trace").empty() || Text(out / "second.trace").empty()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(first, SIGTERM);
  ::kill(second, SIGTERM);
  // The signal has to be handled: a copy killed by it would give 143, not 0.
  EXPECT_EQ(Finish(first, std::chrono::seconds(5)), 0) << Text(out / "first.txt");
  EXPECT_EQ(Finish(second, std::chrono::seconds(5)), 0) << Text(out / "second.txt");
  for (const char* errors : {"first.txt", "second.txt"}) {
    const std::string messages = Text(out / errors);
    for (const char* fatal : {"Device I/O error", "File not found", "gravlok: ", "Cannot open", "Cannot start the display",
                              "runtime error", "AddressSanitizer"}) {
      EXPECT_EQ(messages.find(fatal), std::string::npos) << errors << ": " << messages;
    }
  }

  const fs::path user = home / ".local/share/gravlok";
  EXPECT_EQ(Text(user / "setup.dat"), Text(data / "setup.dat"));
  EXPECT_TRUE(fs::is_directory(user / "pcx"));
  EXPECT_EQ(Listing(prefix), before);
}

TEST_F(Installed, PlaysAMatchWithItsDataReadOnlyAndWritesOnlyToTheUser) {
  const fs::path user = home / "user";
  fs::create_directories(user / "pcx");
  fs::copy_file(data / "setup.dat", user / "setup.dat");
  if (AsNobody()) {
    // SetUp changed the owner of home before this directory existed, so it needs a change of its
    // own.
    ASSERT_EQ(std::system(("chown -R 65534:65534 " + Quoted(user)).c_str()), 0);
  }
  const auto before = Listing(prefix);

  const pid_t run = StartMatch(prefix, data, user, home, out, out / "errors.txt");
  ASSERT_NE(run, 0);
  EXPECT_EQ(Finish(run, std::chrono::seconds(120)), 0) << Text(out / "errors.txt");
  const std::string trace = Text(out / "trace.txt");
  EXPECT_NE(trace.find(" pcx/tmpfight.pcx\n"), std::string::npos) << "no match was played";
  EXPECT_NE(trace.find(" write setup.dat\n"), std::string::npos);
  // The message after the check is put together only when the check fails, so substr gets a real
  // position there; with npos it would throw.
  EXPECT_EQ(trace.find(" fatal "), std::string::npos) << trace.substr(trace.find(" fatal "), 200);
  EXPECT_TRUE(fs::is_regular_file(user / "pcx" / "tmpfight.pcx"));
  EXPECT_EQ(Listing(prefix), before);
}

TEST_F(Installed, TheHeadlessRunnerFindsItsDataAndTheUsersDirectoryAsTheGameDoes) {
  const std::string runner = (prefix / "bin" / "gravlok-headless").string();
  EXPECT_EQ(std::system((Quoted(runner) + " --version >" + Quoted(out / "version.txt")).c_str()), 0);
  EXPECT_EQ(Text(out / "version.txt"), "gravlok-headless " GRAVLOK_VERSION "\n");
  EXPECT_EQ(std::system((Quoted(runner) + " --help >" + Quoted(out / "help.txt")).c_str()), 0);
  EXPECT_NE(Text(out / "help.txt").find("--script FILE"), std::string::npos);

  const auto before = Listing(prefix);
  const pid_t run = Start({runner, "--until", "3", "--trace", (out / "trace.txt").string()}, home, out / "errors.txt");
  ASSERT_NE(run, 0);
  // Nothing quits the game here, so the run goes on to the --until limit and has to end with 3,
  // where StartMatch's scripted Quit gives 0.
  EXPECT_EQ(Finish(run, std::chrono::seconds(60)), 3) << Text(out / "errors.txt");
  const std::string trace = Text(out / "trace.txt");
  EXPECT_NE(trace.find(" read data/standard.pal\n"), std::string::npos) << trace.substr(0, 400);
  EXPECT_EQ(trace.find(" fatal "), std::string::npos) << trace.substr(trace.find(" fatal "), 200);
  const fs::path user = home / ".local/share/gravlok";
  EXPECT_EQ(Text(user / "setup.dat"), Text(data / "setup.dat"));
  EXPECT_TRUE(fs::is_directory(user / "pcx"));
  EXPECT_EQ(Listing(prefix), before);
}

}  // namespace

namespace {

// Whether the file holds the text, waiting up to the limit for it to get there.
bool Shows(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (Text(file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// With a read-only home there is no user directory: the game says so at start, plays
// (a whole match, headless) with the shipped options and ends as usual, writing nothing.
TEST_F(Installed, WithAReadOnlyHomeTheGameSaysTheOptionsAreNotKeptAndPlaysOn) {
  ASSERT_TRUE(::getuid() != 0 || AsNobody()) << "root writes into a read-only home: setpriv (util-linux) is needed";
  const fs::path user = home / "user";
  fs::create_directories(user);
  ASSERT_EQ(std::system(("chmod -R a-w " + Quoted(home)).c_str()), 0);
  // Taken after the chmod, or the changed permissions would show as a difference. It lists root,
  // so home is covered as well as prefix.
  const auto before = Listing(root);

  const std::string notice = "the options will not be kept";
  const pid_t window = Start({(prefix / "bin" / "gravlok").string()}, home, out / "window.txt");
  ASSERT_NE(window, 0);
  EXPECT_TRUE(Shows(out / "window.txt", notice, std::chrono::seconds(20))) << Text(out / "window.txt");
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child still runs, so the notice was not the last
  // thing the game did.
  EXPECT_EQ(::waitpid(window, &status, WNOHANG), 0) << "the game ended instead of playing on";
  ::kill(window, SIGTERM);
  EXPECT_EQ(Finish(window, std::chrono::seconds(10)), 0) << Text(out / "window.txt");
  EXPECT_NE(Text(out / "window.txt").find("The options were not saved"), std::string::npos) << Text(out / "window.txt");

  const pid_t match = StartMatch(prefix, data, user, home, out, out / "match.txt");
  ASSERT_NE(match, 0);
  EXPECT_EQ(Finish(match, std::chrono::seconds(120)), 0) << Text(out / "match.txt");
  EXPECT_NE(Text(out / "match.txt").find(notice), std::string::npos) << Text(out / "match.txt");
  const std::string trace = Text(out / "trace.txt");
  EXPECT_NE(trace.find(" pcx/tmpfight.pcx\n"), std::string::npos) << "no match was played";
  EXPECT_EQ(trace.find(" fatal "), std::string::npos) << trace.substr(trace.find(" fatal "), 200);

  auto after = Listing(root);
  // rfind with position 0 tests for a prefix, so "out" itself goes as well as "out/trace.txt".
  // erase returns the next entry, hence no step after it. The same is taken from the earlier
  // listing, which already held install.txt.
  for (auto it = after.begin(); it != after.end();) it = it->first.rfind("out", 0) == 0 ? after.erase(it) : ++it;
  auto expected = before;
  for (auto it = expected.begin(); it != expected.end();) {
    it = it->first.rfind("out", 0) == 0 ? expected.erase(it) : ++it;
  }
  EXPECT_EQ(after, expected) << "something was written outside out/";
}

}  // namespace
