// gravlok in a web page: the page starts it with the clock's reading, for a
// scripted run with a key script, a time limit and moments to pause at, and
// for online play with the relay and the role (--host, or --join CODE).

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
#include "platform/net/online.h"
#include "platform/net/online_options.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_online.h"

namespace {

namespace machine = platform::machine;

struct PageOptions {
  double clock = 36000.0;
  std::optional<std::string> script;  // a scripted run on virtual time
  double until = 600.0;
  std::vector<machine::Time> pauses;
  platform::net::OnlineOptions online;
};

// clang-format off
EM_JS(void, ReportEnd, (int status, const char* trace), {
  Module.page.ended(status, UTF8ToString(trace));
});
// clang-format on

bool ParseOptions(const std::vector<std::string>& arguments, PageOptions& options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string error;
    if (platform::net::ParseOnlineOption(arguments, i, options.online, error)) {
      if (!error.empty()) return false;
      continue;
    }
    if (i + 1 == arguments.size()) return false;
    const std::string& option = arguments[i];
    const std::string& value = arguments[++i];
    double seconds = 0;
    if (option == "--script") {
      options.script = value;
    } else if (option == "--relay") {
      options.online.relay = value;
    } else if (!platform::common::ParseSeconds(value, seconds)) {
      return false;
    } else if (option == "--clock") {
      options.clock = seconds;
    } else if (option == "--until") {
      options.until = seconds;
    } else if (option == "--pause") {
      options.pauses.push_back(machine::Units(seconds));
    } else {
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

// Through the relay, the lockstep around this page's keys; the canvas shows
// the waits and the ending as the window does, and the panel says them too.
int PlayOnline(const PageOptions& page, machine::Options& options, machine::Parts& parts,
               platform::web::CanvasDisplay& display) {
  namespace net = platform::net;
  platform::web::ErrorLines errors;
  platform::web::OnlineCanvas canvas(display);
  net::Session session;
  platform::web::PageConnectWait wait(display);
  std::string error;
  if (!session.Start(page.online, options.clock, wait, error)) {
    std::cerr << "gravlok: " << error << "\n";
    platform::web::SayInPage("Cannot play online: " + error);
    canvas.ShowOver("Cannot play online");
    return net::kPeerLostStatus;
  }
  platform::web::SayInPage(errors.Line(errors.Count() - 1));
  parts.display = &canvas;
  session.Apply(options, parts, canvas);
  const int played = machine::Run(options, parts, [] { RunProgram(); });
  // The lockstep says why it ended the run; a late picture check says it while finishing.
  const long finishing = errors.Count();
  const int status = session.Finish(played);
  if (status == net::kPeerLostStatus || status == net::kOutOfStepStatus) {
    const std::string ending = errors.Line(status == played ? finishing - 1 : finishing);
    canvas.ShowOver(ending);
    platform::web::SayInPage(ending);
  }
  return status;
}

int Play(const PageOptions& page, machine::Options& options, machine::Parts& parts,
         platform::web::CanvasDisplay& display) {
  if (page.online.role != platform::net::OnlineOptions::Role::None) return PlayOnline(page, options, parts, display);
  parts.display = &display;
  return machine::Run(options, parts, [] { RunProgram(); });
}

// The script's keys on virtual time, drawing every frame; setup.dat stays in memory.
int RunScripted(const PageOptions& page, platform::web::CanvasDisplay& display) {
  std::vector<machine::TimedKey> keys;
  std::string error;
  if (!platform::common::ParseScriptKeys(*page.script, keys, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  platform::common::ScriptKeys source(std::move(keys));
  platform::web::PausingPacer pacer(page.pauses);
  machine::Options options;
  options.clock = page.clock;
  options.until = machine::Units(page.until);
  options.trace = true;
  options.holdSetup = true;
  // A scripted run plays the page's setup.dat and never writes it.
  options.setup = platform::common::ReadGameFile("setup.dat", platform::common::kMaxSetupBytes);
  machine::Parts parts;
  parts.keys = &source;
  parts.pacer = &pacer;
  return Play(page, options, parts, display);
}

int RunLive(const PageOptions& page, platform::web::CanvasDisplay& display) {
  platform::web::PagePacer pacer;
  platform::web::PageKeys keys(pacer);
  platform::web::PageSpeaker speaker;
  machine::Options options;
  options.clock = page.clock;
  machine::Parts parts;
  parts.keys = &keys;
  parts.sound = &speaker;
  parts.pacer = &pacer;
  return Play(page, options, parts, display);
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetGameView(GameStateView());
  PageOptions page;
  int status = 2;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), page)) {
    std::cerr << "gravlok: bad options from the page\n";
  } else {
    // The page's data lies in /game; setup.dat there is the one the page keeps.
    platform::common::SetGameDir("/game");
    platform::web::CanvasDisplay display;
    status = page.script ? RunScripted(page, display) : RunLive(page, display);
  }
  ReportEnd(status, TraceText().c_str());
  return status;
}
