// gravlok: the game in an SDL2 window.

#include <chrono>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "frame/platform_view.h"
#include "frame/startup.h"
#include "platform/common/game_directories.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/machine.h"
#include "platform/common/message_band.h"
#include "platform/common/replay.h"
#include "platform/common/file_system.h"
#include "platform/common/whole_file.h"
#include "platform/net/online.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_command_line.h"
#include "platform/sdl/sdl_console.h"
#include "platform/sdl/sdl_online.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The window; with --verbose it reports when the first picture was shown and
// how long each key took to reach the screen (online, from its press to the
// picture after it entered the game, a delay later).
class WindowDisplay : public platform::machine::Display {
 public:
  WindowDisplay(bool verbose, SteadyClock::time_point started, platform::sdl::LiveKeys* keys,
                platform::machine::Time keyDelay, std::string notice)
      : verbose_(verbose), started_(started), keys_(keys), keyDelay_(keyDelay), notice_(std::move(notice)) {}
  // Shows the picture before it takes the key times, so they include the time spent presenting.
  void Show(const platform::Surface& video, const platform::common::DacLevels& dac) override {
    ShowWithNotice(video, dac);
    // Taken every time, so the presses' times never pile up.
    const std::vector<double> keyTimes =
        keys_ != nullptr ? keys_->TakeKeyToScreenTimes(platform::machine::Now() - keyDelay_) : std::vector<double>();
    if (!verbose_) return;
    if (!anyShown_) {
      anyShown_ = true;
      std::cerr << "first picture "
                << std::chrono::duration<double, std::milli>(SteadyClock::now() - started_).count()
                << " ms after start\n";
    }
    for (double ms : keyTimes) std::cerr << "key to screen " << ms << " ms\n";
  }

 private:
  // A notice from the start lies over the pictures of its first seconds, then goes for good.
  void ShowWithNotice(const platform::Surface& video, const platform::common::DacLevels& dac) {
    // The six seconds run from the program's start, not from the first picture.
    if (!notice_.empty() && SteadyClock::now() - started_ > kNoticeShown) notice_.clear();
    if (notice_.empty()) {
      platform::sdl::Present(video, dac);
      return;
    }
    // The band goes onto copies, so the game's own picture and levels stay without it.
    platform::Surface noted = video;
    platform::common::DacLevels notedDac = dac;
    platform::common::DrawMessageBand(noted, notedDac, notice_);
    platform::sdl::Present(noted, notedDac);
  }

  static constexpr std::chrono::seconds kNoticeShown{6};
  bool verbose_;
  SteadyClock::time_point started_;
  // Not owned; null while a replay plays, when there are no live presses to time.
  platform::sdl::LiveKeys* keys_;
  // Taken off the present time before asking for key times: with a delay of 50 and the time at
  // 1000, only keys collected by 950 count as shown.
  platform::machine::Time keyDelay_;
  std::string notice_;
  bool anyShown_ = false;
};

class Speaker : public platform::machine::SoundOutput {
 public:
  // Only queues the tone and returns, so the game does not wait for it to sound. A unit is 1/400
  // second: 40 units make 4800 samples at 48000 a second.
  void Play(int hertz, int soundingUnits, int silentUnits) override {
    platform::sdl::PlayTone(hertz, soundingUnits, silentUnits);
  }
};

// A directory SDL names, without its closing "/"; empty when there is none.
std::string SdlDirectory(char* path) {
  // SDL returns null when it has no such directory.
  if (path == nullptr) return {};
  std::string dir = path;
  // The caller owns the string SDL returned, so it is freed once copied.
  SDL_free(path);
  // "/usr/bin/" becomes "/usr/bin", while a lone "/" stays, as it would otherwise turn into an
  // empty name.
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// Sets the game's directories; when the user's files cannot be kept, says so and
// returns the reason, and the options are played from memory.
std::string ChooseDirectories(const std::string& dirOption, platform::machine::Options& options) {
  namespace common = platform::common;
  const std::string executableDir = SdlDirectory(SDL_GetBasePath());
  // Without an executable directory, "." stands in for it and no data path is built from it. The
  // preference path is passed as a function because SDL_GetPrefPath creates the directory it
  // names, which should happen only if that place is asked for.
  const common::GameDirectories dirs = common::ResolveGameDirectories(
      {executableDir.empty() ? "." : executableDir, dirOption,
       executableDir.empty() ? "" : executableDir + "/" + GRAVLOK_DATA_FROM_BIN, common::HoldsWritableSetup,
       common::HoldsGameData, [] { return SdlDirectory(SDL_GetPrefPath("", "gravlok")); }});
  common::SetGameDirs(dirs.data, dirs.user);
  std::string error;
  // An empty result tells Play that the user's files are kept; any other text is the reason they
  // are not.
  if (common::PrepareUserDir(dirs, error)) return {};
  std::cerr << "gravlok: " << common::OptionsNotKeptNotice(error) << "\n";
  options.holdSetup = true;
  options.setup = common::SetupOnHand(dirs);
  return error;
}

// The wall clock's seconds since midnight, where the game's clock starts.
double SecondsSinceMidnight() {
  // Whole seconds and fraction come from this one reading, so they cannot fall on different sides
  // of a second. At 01:02:03.5 the result is 3600 + 120 + 3 + 0.5 = 3723.5.
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  const std::tm local = platform::common::LocalTime(whole);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// Reads the replay to watch: its keys, and its clock, setup.dat and checks into options.
bool LoadReplay(const std::string& file, std::optional<platform::common::ScriptKeys>& keys,
                platform::machine::Options& options) {
  std::string text, error;
  platform::common::Replay replay;
  // The text is parsed only if it could be read; either step leaves its reason in error, which is
  // tested once below.
  if (platform::common::ReadTextFile(file, text, error)) platform::common::ReadReplay(text, replay, error);
  if (!error.empty()) {
    std::cerr << "gravlok: cannot play " << file << ": " << error << "\n";
    return false;
  }
  std::vector<platform::machine::TimedKey> parsed;
  platform::common::ParseScriptKeys(replay.text, parsed, error);
  // Filling the caller's optional is also what marks the run as a replay in Play.
  keys.emplace(std::move(parsed));
  platform::common::ApplyReplay(replay, options);
  return true;
}

// Returns the exit status: 0 for help and version, 2 for a bad command line or an unreadable
// replay, 1 when the window cannot start, kPeerLostStatus when no online session comes about, else
// what the session makes of the run's result.
int Play(int argc, char** argv) {
  platform::SetGameView(GameStateView());
  const SteadyClock::time_point started = SteadyClock::now();
  using platform::sdl::CommandLine;
  const CommandLine line = platform::sdl::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help: std::cout << platform::sdl::HelpText(); return 0;
    case CommandLine::Action::Version: std::cout << platform::sdl::VersionText(); return 0;
    case CommandLine::Action::Bad:
      std::cerr << "gravlok: " << line.error << "\n" << platform::sdl::UsageLine() << "\n";
      return 2;
    case CommandLine::Action::Play: break;
  }
  platform::machine::Options options;
  const std::string notKept = ChooseDirectories(line.dir, options);
  options.clock = SecondsSinceMidnight();
  options.recordFile = line.recordFile;
  // The trace is only switched on here; its file is written after the run.
  options.trace = !line.traceFile.empty();
  const bool playOnline = line.online.role != platform::net::OnlineOptions::Role::None;
  if (!line.replayFile.empty() && playOnline) {
    std::cerr << "gravlok: a replay is played alone\n" << platform::sdl::UsageLine() << "\n";
    return 2;
  }
  std::optional<platform::common::ScriptKeys> replayKeys;
  // Comes after the clock and directories are set, because the replay's own clock and setup must
  // replace those. It also comes before the window opens, so a bad file fails without one.
  if (!line.replayFile.empty() && !LoadReplay(line.replayFile, replayKeys, options)) return 2;

  if (!platform::sdl::Start(line)) return 1;
  platform::net::Session session;
  if (playOnline) {
    platform::sdl::WindowConnectWait wait;
    std::string error;
    if (!session.Start(line.online, options.clock, wait, error)) {
      std::cerr << "gravlok: " << error << "\n";
      // A player who gave up the wait needs no message about it; any other failure is shown before
      // the window closes.
      if (!wait.GaveUp()) platform::sdl::ShowEnding(error);
      platform::sdl::Stop();
      return platform::net::kPeerLostStatus;
    }
  }
  Speaker speaker;
  platform::sdl::WallPacer pacer;
  // The pacer, these keys and the displays refer to one another, so they are declared in order of
  // need and live until the run is over.
  platform::sdl::LiveKeys liveKeys(pacer);
  WindowDisplay display(line.verbose, started, replayKeys ? nullptr : &liveKeys, session.KeyDelay(),
                        notKept.empty() ? "" : platform::common::kOptionsNotKeptBand);
  platform::sdl::OnlineDisplay onlineDisplay(pacer, display);
  platform::machine::Parts parts;
  // The two displays are unrelated classes, so the choice needs a cast to their common base.
  parts.display = playOnline ? static_cast<platform::machine::Display*>(&onlineDisplay) : &display;
  parts.sound = &speaker;
  parts.pacer = &pacer;
  if (replayKeys) {
    parts.keys = &*replayKeys;
  } else {
    parts.keys = &liveKeys;
    // Set only for live play: in a replay the window's keys must not reach the game.
    platform::sdl::UseLiveKeys(&liveKeys);
  }
  // Done last before the run, when options and parts are filled in.
  if (playOnline) session.Apply(options, parts, onlineDisplay);
  const int status = session.Finish(platform::machine::Run(options, parts, [] { RunProgram(); }));
  // The window would vanish with the reason on standard error alone.
  if (playOnline && !session.EndMessage().empty()) onlineDisplay.ShowEnding(session.EndMessage());
  // Withdrawn while liveKeys still exists, so no later event can reach a destroyed object.
  platform::sdl::UseLiveKeys(nullptr);
  platform::sdl::Stop();
  if (!line.traceFile.empty()) platform::machine::WriteTrace(line.traceFile);
  if (!notKept.empty()) std::cerr << "gravlok: " << platform::common::OptionsNotKeptClosing() << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before Play, which may print help or errors at once.
  platform::sdl::AttachToConsole();
  const int status = Play(argc, argv);
  platform::sdl::ShowUnseenErrors(status);
  return status;
}
