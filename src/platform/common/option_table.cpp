/*
 * Keeps one table of command-line options and derives the parser, the usage line and the help text
 * from it. Each row carries a mask of the programs that take it, and parsing and listing filter
 * the same rows by that mask, so what a program accepts is what it shows. The order of the rows is
 * the order of the output. Parsed options come back as plain name and value strings; whether a
 * value makes sense as a number, size or path is not checked here.
 */
#include "platform/common/option_table.h"

#include <algorithm>

namespace platform::common {
namespace {

// One bit per program, from its place in the enum: Window is 1, Headless 2, Page 4. A row for the
// first two holds 1 | 2 = 3.
constexpr unsigned kWindow = ProgramBit(Program::Window);
constexpr unsigned kHeadless = ProgramBit(Program::Headless);
constexpr unsigned kPage = ProgramBit(Program::Page);

// An option that means something else to another program has a line of its own.
constexpr Option kOptions[] = {
    {"--help", "", kWindow | kHeadless, kAnswers, "show every option, one line each, and exit"},
    {"--version", "", kWindow | kHeadless, kAnswers, "show the version and exit"},
    {"--fullscreen", "", kWindow, 0, "start in full screen"},
    {"--window", "WxH", kWindow, 0, "start in a window of W x H pixels"},
    {"--dir", "DIR", kWindow | kHeadless, 0, "keep the data and your own files (setup.dat and the rest) in DIR"},
    {"--data", "DIR", kHeadless, 0, "read the data files alone from DIR, which may be read-only"},
    {"--user", "DIR", kHeadless, 0, "write the game's own files (setup.dat, the scratch pictures) into DIR"},
    {"--verbose", "", kWindow, 0,
     "report on standard error how the picture reaches the window, when the first picture was shown and each "
     "key's time to the screen"},
    {"--script", "FILE", kHeadless, 0, "the keys to press, as a key script (no keys without it)"},
    {"--script", "TEXT", kPage, 0, "the key script itself, played on virtual time"},
    {"--clock", "S", kHeadless | kPage, 0,
     "the clock's reading at the start, in seconds since midnight (36000 unless given)"},
    {"--until", "S", kHeadless | kPage, 0,
     "stop a run still going at S seconds of virtual time, with status 3 (600 unless given)"},
    {"--pause", "T", kPage, kRepeats, "stop at T seconds of virtual time until the page resumes the game"},
    {"--trace", "FILE", kWindow | kHeadless, 0, "write the session's events (files, keys, tones, frames) into FILE"},
    {"--snap", "T=FILE", kHeadless, kRepeats,
     "write the picture as first shown at or after T seconds into the PNG file FILE"},
    {"--snap-exit", "FILE", kHeadless, 0, "write the picture on view when the run ends into the PNG file FILE"},
    {"--record", "FILE", kWindow | kHeadless, 0, "record the session into the replay file FILE"},
    {"--replay", "FILE", kWindow, 0, "watch the session recorded in FILE at real speed; the keyboard does nothing"},
    {"--replay", "FILE", kHeadless, 0,
     "play the replay FILE instead of a script and clock, to its own end unless --until is given; status 4 when it "
     "falls out of step"},
    {"--host", "[PORT]", kWindow, 0, "play online: wait for the other player on UDP port PORT (7735 unless given)"},
    {"--host", "[PORT]", kHeadless, 0,
     "play online as the host, waiting up to 30 s for the guest on UDP port PORT (7735 unless given; 0: any free "
     "port, named on standard error)"},
    {"--join", "HOST[:PORT]", kWindow | kHeadless, kOrPrevious, "play online: join the player who hosts on HOST"},
    {"--host", "", kPage, 0, "play online: open a room on the relay and wait for the other player"},
    {"--join", "CODE", kPage, kOrPrevious, "play online: join the room CODE on the relay"},
    {"--relay", "[URL]", kWindow | kHeadless | kPage, 0,
     "play online through the relay at URL (ws:// or wss://; the built-in one unless given): with --host open a "
     "room and show its code, with --join CODE join that room"},
    {"--no-data-check", "", kWindow | kHeadless | kPage, 0, "play online without comparing the data files first"},
    {"--realtime", "", kHeadless | kPage, 0, "hold virtual time to the wall clock, as the window does"},
    {"--wall-trace", "FILE", kHeadless, 0,
     "write the trace into FILE with the wall-clock seconds since the start before each line, to time a live run"},
    {"--trace", "", kPage, 0, "keep the trace of a live run, for the page to read as it plays"},
};

// The first row with this exact name and this program's bit wins. A name may therefore stand in
// several rows, as --host does, as long as their program masks do not overlap; a second row for
// the same program would never be found. The pointer leads into the static table and stays valid.
const Option* Find(Program program, const std::string& name) {
  for (const Option& option : kOptions) {
    if ((option.programs & ProgramBit(program)) != 0 && name == option.name) return &option;
  }
  return nullptr;
}

std::string Spelled(const Option& option) {
  std::string text = option.name;
  if (option.value[0] != '\0') text += std::string(" ") + option.value;
  return text;
}

}  // namespace

const char* ProgramName(Program program) { return program == Program::Headless ? "gravlok-headless" : "gravlok"; }

std::vector<Option> ProgramOptions(Program program) {
  std::vector<Option> options;
  for (const Option& option : kOptions) {
    if ((option.programs & ProgramBit(program)) != 0) options.push_back(option);
  }
  return options;
}

// Options are appended to given, which is not cleared first; after a failure it still holds those
// read before the bad argument. kRepeats is not consulted here: an option given twice is pushed
// twice, in order, whatever its flags.
bool ReadOptions(Program program, const std::vector<std::string>& arguments, std::vector<GivenOption>& given,
                 std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The alias is replaced before the lookup, so callers only meet "--help".
    const Option* option = Find(program, argument == "-h" ? "--help" : argument);
    if (option == nullptr) {
      error = "unknown option " + argument;
      return false;
    }
    GivenOption read{option->name, {}};
    const bool hasValue = i + 1 < arguments.size();
    // The first character of the table's value tells the kind: '[' for one that may be left out,
    // anything else for a required one, and an empty string for a switch.
    if (option->value[0] == '[') {
      // The next argument is the value unless it starts with a dash. "--host 7000" takes 7000,
      // while "--host --realtime" leaves the value empty and reads --realtime as the next option.
      if (hasValue && arguments[i + 1].rfind('-', 0) != 0) read.value = arguments[++i];
    } else if (option->value[0] != '\0') {
      // A required value may start with a dash, so "--clock -5" yields "-5". An empty argument
      // counts as a missing one.
      if (!hasValue || arguments[i + 1].empty()) {
        error = read.name + " needs a value";
        return false;
      }
      read.value = arguments[++i];
    }
    given.push_back(read);
    // The arguments after such an option are not looked at, so a mistake behind --help goes
    // unreported, while one before it still fails.
    if ((option->flags & kAnswers) != 0) return true;
  }
  return true;
}

std::vector<std::string> UsageItems(Program program, const std::function<std::string(const Option&)>& spell) {
  std::vector<std::string> items;
  for (const Option& option : ProgramOptions(program)) {
    // Appended piece by piece, not "[" + ...: GCC 12 -O3 warns falsely on that.
    std::string spelled = spell(option);
    // Joins this option to the item before it, just inside the closing bracket: "[--host [PORT]]"
    // becomes "[--host [PORT] | --join HOST[:PORT]]". Its row must therefore follow its
    // alternative's among the rows of the same program. An item that ends in "..." is not joined
    // to.
    if ((option.flags & kOrPrevious) != 0 && !items.empty() && items.back().back() == ']') {
      items.back().insert(items.back().size() - 1, " | ");
      items.back().insert(items.back().size() - 1, spelled);
      continue;
    }
    std::string item = "[";
    item += spelled;
    item += ']';
    if ((option.flags & kRepeats) != 0) item += "...";
    items.push_back(item);
  }
  return items;
}

std::string UsageLine(Program program) {
  std::string usage = std::string("usage: ") + ProgramName(program);
  for (const std::string& item : UsageItems(program, Spelled)) usage += " " + item;
  return usage;
}

std::string HelpText(Program program) {
  std::string text = UsageLine(program) + "\n\n";
  text += program == Program::Headless ? "The whole game without a window or sound, on a virtual clock, with keys "
                                         "from a script, recording what happened.\n\n"
                                       : "A real-time tank battle for two players at one keyboard.\n\n";
  for (const Option& option : ProgramOptions(program)) {
    std::string spelled = Spelled(option);
    // Pads the option to 22 columns so the descriptions line up. A spelling of 22 characters or
    // more is not cut, since the width is then its length plus one space.
    spelled.resize(std::max<std::size_t>(spelled.size() + 1, 22), ' ');
    text += "  " + spelled + option.help + "\n";
  }
  return text;
}

}  // namespace platform::common
