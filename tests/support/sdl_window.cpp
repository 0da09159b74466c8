#include "support/sdl_window.h"

#include <fstream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr auto kLook = milliseconds(50);
// A key flushed on a screen that then waits for one: nothing follows it for far longer than this.
constexpr auto kDroppedOnStill = milliseconds(2000);
// A key the game never took out of its buffer: this many frames go by without it.
constexpr std::size_t kDroppedFrames = 70;

}  // namespace

Child WindowGame(const XServer& x, const fs::path& dir, const std::string& name,
                 const std::vector<std::string>& arguments) {
  if (!fs::exists(dir / "gravlok")) fs::copy_file(GRAVLOK_SDL_EXE, dir / "gravlok");
  Child game;
  game.argv = {(dir / "gravlok").string()};
  game.argv.insert(game.argv.end(), arguments.begin(), arguments.end());
  game.env = {x.DisplayVariable(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
  game.err = (dir / (name + ".err")).string();
  return game;
}

std::string GameWindow(const XServer& x, SteadyClock::time_point deadline) {
  std::string window;
  while (window.empty() && SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(50));
    window = x.Output("xdotool search --name Gravlok");
    window = window.substr(0, window.find('\n'));
  }
  return window;
}

const std::vector<std::string>& TraceWatch::Lines() {
  std::ifstream in(file_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(readBytes_));
  std::string line;
  // Only whole lines: the game may be halfway through writing the last one.
  while (std::getline(in, line) && !in.eof()) {
    readBytes_ += line.size() + 1;
    lines_.push_back(line);
    grown_ = SteadyClock::now();
  }
  return lines_;
}

std::size_t TraceWatch::WaitFor(const std::regex& line, std::size_t from, int count) {
  for (std::size_t at = from;; std::this_thread::sleep_for(kLook)) {
    const std::vector<std::string>& lines = Lines();
    for (; at < lines.size(); ++at) {
      if (std::regex_match(lines[at], line) && --count == 0) return at + 1;
    }
    if (PastDeadline()) return 0;
  }
}

std::string TraceWatch::TakenKeys() {
  std::string keys = "keys taken:";
  for (const std::string& line : Lines()) {
    if (line.find(" key ") != std::string::npos) keys += " " + line.substr(0, line.find(' ')) + "=" + line.substr(line.rfind(' ') + 1);
  }
  return keys + "; last line: " + (lines_.empty() ? "none" : lines_.back());
}

std::regex TraceLine(const std::string& event, const std::string& arguments) {
  return std::regex("[0-9.]+ " + event + " " + arguments);
}

namespace {

std::string TimeOf(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

std::size_t PressUntilTaken(const XServer& x, TraceWatch& trace, const std::string& xkey, const std::string& hex,
                            const std::optional<std::regex>& answer) {
  const std::regex key = TraceLine("key", hex);
  const std::regex anyKey = TraceLine("key");
  const std::regex frame = TraceLine("frame");
  for (bool again = true; again;) {
    again = false;
    std::size_t at = trace.Lines().size();
    x.Xdotool("search --name Gravlok key --window %1 " + xkey);
    std::optional<std::string> keyTime;  // once the key has left the buffer
    for (std::size_t frames = 0; !again; std::this_thread::sleep_for(kLook)) {
      const std::vector<std::string>& lines = trace.Lines();
      for (; at < lines.size() && !again; ++at) {
        const std::string& line = lines[at];
        if (!keyTime) {
          if (std::regex_match(line, key)) keyTime = TimeOf(line);
          frames += std::regex_match(line, frame);
          again = frames >= kDroppedFrames;
        } else if (answer) {
          if (std::regex_match(line, *answer)) return at + 1;
        } else if (TimeOf(line) == *keyTime && !std::regex_match(line, anyKey)) {
          return at + 1;
        } else {
          again = true;  // flushed: nothing answered it at once
        }
      }
      if (trace.PastDeadline()) return 0;
      // Flushed with nothing after it: the game waits for a key on a still screen.
      again = again || (keyTime && !answer && trace.Unchanged() > kDroppedOnStill);
    }
  }
  return 0;
}
