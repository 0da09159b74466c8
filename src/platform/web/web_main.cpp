// gravlok in a web page: the page starts it with the clock's reading, for a
// scripted run with a key script, a time limit and moments to pause at, and
// for online play with the relay and the role (--host, or --join CODE).

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <emscripten.h>

#include "frame/platform_view.h"
#include "frame/startup.h"
#include "platform/common/game_files.h"
#include "platform/common/key_script.h"
#include "platform/common/machine.h"
#include "platform/net/lockstep.h"
#include "platform/net/online_options.h"
#include "platform/common/option_table.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_online.h"

namespace {

namespace machine = platform::machine;

struct PageOptions {
  double clock = 36000.0;
  std::optional<std::string> script;  // a scripted run on virtual time
  double until = 600.0;
  std::vector<machine::Time> pauses;
  bool realtime = false;  // the script's keys on the page's clock, as a player would press them
  bool trace = false;     // a live run keeps its trace too, for the page to read as it goes
  platform::net::OnlineOptions online;
  std::string onlineError;  // an online option the page cannot play by
};

// clang-format off
EM_JS(void, ReportEnd, (int status, const char* trace), {
  Module.page.ended(status, UTF8ToString(trace));
});
// clang-format on

bool ParseOptions(int argc, char** argv, PageOptions& options) {
  std::vector<platform::common::GivenOption> given;
  std::string error;
  if (!platform::common::ReadOptions(platform::common::Program::Page, {argv + 1, argv + argc}, given, error)) {
    std::cerr << "gravlok: " << error << "\n";
    return false;
  }
  for (const auto& [option, value] : given) {
    double seconds = 0;
    std::string onlineError;
    if (platform::net::ReadOnlineOption(option, value, options.online, onlineError)) {
      if (options.onlineError.empty()) options.onlineError = onlineError;
      continue;
    }
    if (option == "--realtime") {
      options.realtime = true;
      continue;
    }
    if (option == "--trace") {
      options.trace = true;
      continue;
    }
    if (option == "--script") {
      options.script = value;
      continue;
    }
    if (!platform::common::ParseSeconds(value, seconds)) {
      std::cerr << "gravlok: bad " << option << " " << value << "\n";
      return false;
    }
    if (option == "--clock") {
      options.clock = seconds;
    } else if (option == "--until") {
      options.until = seconds;
    } else if (option == "--pause") {
      options.pauses.push_back(machine::Units(seconds));
    } else {
      std::cerr << "gravlok: unhandled " << option << "\n";
      return false;
    }
  }
  return true;
}

std::string TraceText() {
  std::string text;
  for (const std::string& line : machine::Trace()) text += line + "\n";
  return text;
}

}  // namespace

// The trace from line `from` on, for a test that steps a live session by what
// the game has done: it fetches only what is new, so watching a long session
// often does not hold up the game it watches.
extern "C" EMSCRIPTEN_KEEPALIVE const char* GravlokTraceFrom(int from) {
  static std::string text;
  text.clear();
  const std::vector<std::string>& lines = machine::Trace();
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i) text += lines[i] + "\n";
  return text.c_str();
}

namespace {

int Play(machine::Options& options, machine::Parts& parts, platform::web::CanvasDisplay& display,
         platform::web::PageSession* online) {
  parts.display = &display;
  if (online) online->Apply(options, parts);
  const int status = machine::Run(options, parts, [] { RunProgram(); });
  return online ? online->Finish(status) : status;
}

// The script's keys on virtual time, drawing every frame; setup.dat stays in memory.
// Online, the relay allows only a player's pace of messages: such a run goes by the page's clock.
int RunScripted(const PageOptions& page, platform::web::CanvasDisplay& display,
                platform::web::PageSession* online) {
  std::vector<machine::TimedKey> keys;
  std::string error;
  if (!platform::common::ParseScriptKeys(*page.script, keys, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  platform::common::ScriptKeys source(std::move(keys));
  platform::web::PausingPacer pausing(page.pauses);
  platform::web::PagePacer paced;
  machine::Options options;
  options.clock = page.clock;
  options.until = machine::Units(page.until);
  options.trace = true;
  options.holdSetup = true;
  // A scripted run plays the page's setup.dat and never writes it.
  options.setup = platform::common::ReadGameFile("setup.dat", platform::common::kMaxSetupBytes);
  machine::Parts parts;
  parts.keys = &source;
  parts.pacer = page.realtime ? static_cast<machine::Pacer*>(&paced) : &pausing;
  return Play(options, parts, display, online);
}

int RunLive(const PageOptions& page, platform::web::CanvasDisplay& display, platform::web::PageSession* online) {
  platform::web::PagePacer pacer;
  platform::web::PageKeys keys(pacer);
  platform::web::PageSpeaker speaker;
  machine::Options options;
  options.clock = page.clock;
  options.trace = page.trace;
  machine::Parts parts;
  parts.keys = &keys;
  parts.sound = &speaker;
  parts.pacer = &pacer;
  return Play(options, parts, display, online);
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetGameView(GameStateView());
  PageOptions page;
  int status = 2;
  if (!ParseOptions(argc, argv, page)) {
    std::cerr << "gravlok: bad options from the page\n";
  } else {
    // The page's data lies in /game; setup.dat there is the one the page keeps.
    platform::common::SetGameDir("/game");
    platform::web::CanvasDisplay display;
    std::optional<platform::web::PageSession> online;
    // Connected first, so keys pressed during the wait do not reach the game.
    if (page.online.role != platform::net::OnlineOptions::Role::None || !page.onlineError.empty()) {
      online.emplace(display);
    }
    if (online && !online->Start(page.online, page.clock, page.onlineError)) {
      status = platform::net::kPeerLostStatus;
    } else {
      platform::web::PageSession* session = online ? &*online : nullptr;
      status = page.script ? RunScripted(page, display, session) : RunLive(page, display, session);
    }
  }
  ReportEnd(status, TraceText().c_str());
  return status;
}
