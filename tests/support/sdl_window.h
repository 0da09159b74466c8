#pragma once
// The real game in a window on a test's own X server, keys sent to it as a
// player presses them, and its trace read as it is written, so that every key
// goes in once the game is where the key belongs, however slowly it runs.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/x_server.h"

// gravlok copied into dir, on the server, without a sound device; its standard
// error into dir/NAME.err. The X and GL libraries leave allocations behind at exit
// that no suppression can name, so leak checking (only) is off for this child.
Child WindowGame(const XServer& x, const std::filesystem::path& dir, const std::string& name,
                 const std::vector<std::string>& arguments);

// The id of the game's window once it shows on the server; empty when it does not by the deadline.
std::string GameWindow(const XServer& x, std::chrono::steady_clock::time_point deadline);

// A live game's --trace file, read line by line as the game adds to it. Every
// wait ends at the one deadline the test gives, true only when it saw what it waited for.
class TraceWatch {
 public:
  TraceWatch(std::filesystem::path file, std::chrono::steady_clock::time_point deadline)
      : file_(std::move(file)), deadline_(deadline) {}

  // The lines so far, with any the game has added since the last look.
  const std::vector<std::string>& Lines();
  // Waits for `count` lines from `from` on that match; the index after the last of them, or 0 past the deadline.
  std::size_t WaitFor(const std::regex& line, std::size_t from, int count = 1);
  // How long the trace has been unchanged, as of the last look.
  std::chrono::steady_clock::duration Unchanged() const { return std::chrono::steady_clock::now() - grown_; }
  // The keys the game has taken, with their times: what a failure reports.
  std::string TakenKeys();
  bool PastDeadline() const { return std::chrono::steady_clock::now() >= deadline_; }

 private:
  std::filesystem::path file_;
  std::chrono::steady_clock::time_point deadline_;
  std::vector<std::string> lines_;
  std::size_t readBytes_ = 0;
  std::chrono::steady_clock::time_point grown_ = std::chrono::steady_clock::now();
};

// A trace line's pattern for one event: TraceLine("key", "0d"), TraceLine("read", "pcx/menuscn\\.pcx").
std::regex TraceLine(const std::string& event, const std::string& arguments = ".*");

// Presses an xdotool key on the game's window until the trace shows the game
// took it as `hex` and answered: with the `answer` line when given, else with
// anything at the same moment (a screen that flushes its keys before it waits
// for one drops a key that came too early: it is pressed again). The index
// after the answer, or 0 past the deadline.
std::size_t PressUntilTaken(const XServer& x, TraceWatch& trace, const std::string& xkey, const std::string& hex,
                            const std::optional<std::regex>& answer = std::nullopt);
