#pragma once
// The options of gravlok, gravlok-headless and the page, written once: the
// parsers read the command line through them, --help and the manual pages
// list them.

#include <functional>
#include <string>
#include <vector>

namespace platform::common {

enum class Program { Window, Headless, Page };

struct Option {
  const char* name;   // "--window"
  const char* value;  // "WxH"; "" for a switch; in brackets when it may be left out: "[PORT]"
  unsigned programs;  // ProgramBit() of each program that takes it
  unsigned flags;     // kAnswers, kRepeats, kOrPrevious
  const char* help;   // one line, without its full stop
};

// Reading stops at the option, which the program answers at once (--help, --version).
inline constexpr unsigned kAnswers = 1;
// Given more than once, each one counts.
inline constexpr unsigned kRepeats = 2;
// The usage line shows it as the other choice to the option before it.
inline constexpr unsigned kOrPrevious = 4;

constexpr unsigned ProgramBit(Program program) { return 1u << static_cast<unsigned>(program); }

struct GivenOption {
  std::string name;  // as the table spells it ("-h" is read as "--help")
  std::string value;
};

// The program's name, as the usage line and the manual give it.
const char* ProgramName(Program program);
// The program's options, in the order of the usage line and the help.
std::vector<Option> ProgramOptions(Program program);

// Splits the arguments (after the program's name) into the program's options
// and their values; false with the reason for an unknown option or a missing value.
bool ReadOptions(Program program, const std::vector<std::string>& arguments, std::vector<GivenOption>& given,
                 std::string& error);

// The usage's items, each option spelled by spell: "[--window WxH]",
// "[--host [PORT] | --join HOST[:PORT]]", "[--snap T=FILE]...".
std::vector<std::string> UsageItems(Program program, const std::function<std::string(const Option&)>& spell);
// "usage: gravlok [--help] ... [--host [PORT] | --join HOST[:PORT]] ..."
std::string UsageLine(Program program);
// --help: the usage line, what the program is, and every option, one line each.
std::string HelpText(Program program);

}  // namespace platform::common
