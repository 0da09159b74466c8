// gravlok in a web page: the page starts it with the clock's reading, and for
// a scripted run with a key script, a time limit and moments to pause at.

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
#include "platform/common/option_table.h"
#include "platform/web/web_backend.h"

namespace {

namespace machine = platform::machine;

struct PageOptions {
  double clock = 36000.0;
  std::optional<std::string> script;  // a scripted run on virtual time
  double until = 600.0;
  std::vector<machine::Time> pauses;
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
  parts.display = &display;
  parts.pacer = &pacer;
  return machine::Run(options, parts, [] { RunProgram(); });
}

int RunLive(const PageOptions& page, platform::web::CanvasDisplay& display) {
  platform::web::PagePacer pacer;
  platform::web::PageKeys keys(pacer);
  platform::web::PageSpeaker speaker;
  machine::Options options;
  options.clock = page.clock;
  machine::Parts parts;
  parts.keys = &keys;
  parts.display = &display;
  parts.sound = &speaker;
  parts.pacer = &pacer;
  return machine::Run(options, parts, [] { RunProgram(); });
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
    status = page.script ? RunScripted(page, display) : RunLive(page, display);
  }
  ReportEnd(status, TraceText().c_str());
  return status;
}
