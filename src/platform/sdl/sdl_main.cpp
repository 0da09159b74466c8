// gravlok: the game in an SDL2 window, run from the directory that holds it.

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <SDL.h>

#include "frame/startup.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/machine.h"
#include "platform/common/replay.h"
#include "platform/net/online.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_online.h"

namespace {

constexpr const char* kUsage =
    "usage: gravlok [--record FILE] [--replay FILE] [--trace FILE] [--host [PORT] | --join HOST[:PORT]]";

class WindowDisplay : public platform::machine::Display {
 public:
  void Show(const Surface& video, const platform::common::DacLevels& dac) override {
    platform::sdl::Present(video, dac);
  }
};

class Speaker : public platform::machine::SoundOutput {
 public:
  void Play(int hertz, int soundingUnits, int silentUnits) override {
    platform::sdl::PlayTone(hertz, soundingUnits, silentUnits);
  }
};

// The wall clock's seconds since midnight, where the game's clock starts.
double SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

bool ReadText(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

void WriteTrace(const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : platform::machine::Trace()) out << line << "\n";
  if (!out) std::cerr << "Cannot write " << file << "\n";
}

int BadCommandLine(const std::string& message) {
  std::cerr << "gravlok: " << message << "\n" << kUsage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string recordFile, replayFile, traceFile;
  platform::net::OnlineOptions online;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    std::string onlineError;
    if (platform::net::ParseOnlineOption(argc, argv, i, online, onlineError)) {
      if (!onlineError.empty()) return BadCommandLine(onlineError);
      continue;
    }
    if (option != "--record" && option != "--replay" && option != "--trace") {
      return BadCommandLine("unknown option " + option);
    }
    if (i + 1 >= argc) return BadCommandLine(option + " needs a value");
    (option == "--record" ? recordFile : option == "--replay" ? replayFile : traceFile) = argv[++i];
  }
  if (char* base = SDL_GetBasePath(); base != nullptr) {
    std::string dir = base;
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    SDL_free(base);
    if (::chdir(dir.c_str()) != 0) std::cerr << "Cannot enter " << dir << "\n";
    platform::common::SetGameDir(dir);
  }

  platform::machine::Options options;
  options.clock = SecondsSinceMidnight();
  options.trace = !traceFile.empty();
  options.recordFile = recordFile;
  std::optional<platform::common::ScriptKeys> replayKeys;
  if (!replayFile.empty()) {
    std::string text, error;
    platform::common::Replay replay;
    if (!ReadText(replayFile, text)) return BadCommandLine("cannot read the replay " + replayFile);
    if (!platform::common::ReadReplay(text, replay, error)) {
      std::cerr << "gravlok: cannot play " << replayFile << ": " << error << "\n";
      return 2;
    }
    std::vector<platform::machine::TimedKey> keys;
    platform::common::ParseScriptKeys(replay.text, keys, error);
    replayKeys.emplace(std::move(keys));
    platform::common::ApplyReplay(replay, options);
  }

  const bool playOnline = online.role != platform::net::OnlineOptions::Role::None;
  if (playOnline && replayKeys) return BadCommandLine("a replay is played alone");

  if (!platform::sdl::Start()) return 1;
  platform::net::Session session;
  if (playOnline) {
    platform::sdl::WindowConnectWait wait;
    std::string error;
    if (!session.Start(online, options.clock, wait, error)) {
      std::cerr << "gravlok: " << error << "\n";
      platform::sdl::Stop();
      return platform::net::kPeerLostStatus;
    }
  }
  WindowDisplay display;
  Speaker speaker;
  platform::sdl::WallPacer pacer;
  platform::sdl::LiveKeys liveKeys(pacer);
  platform::sdl::OnlineDisplay onlineDisplay(pacer);
  platform::machine::Parts parts;
  parts.display = playOnline ? static_cast<platform::machine::Display*>(&onlineDisplay) : &display;
  parts.sound = &speaker;
  parts.pacer = &pacer;
  if (replayKeys) {
    parts.keys = &*replayKeys;
  } else {
    parts.keys = &liveKeys;
    platform::sdl::UseLiveKeys(&liveKeys);
  }
  if (playOnline) session.Apply(options, parts, onlineDisplay);
  const int status = session.Finish(platform::machine::Run(options, parts, [] { RunProgram(); }));
  platform::sdl::UseLiveKeys(nullptr);
  platform::sdl::Stop();
  if (!traceFile.empty()) WriteTrace(traceFile);
  return status;
}
