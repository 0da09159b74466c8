/*
 * Checks that three accounts of a program's options agree: the option table, the text its --help
 * prints and its manual page. For the window program and then the headless one, the test runs the
 * executable, reads the page as plain text and compares the names found there with the table, in
 * order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/option_table.h"
#include "support/headless_command.h"

namespace {

using platform::common::Program;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The manual's spelling of an option name: \fB\-\-snap\-exit\fR.
std::string ManName(const std::string& name) {
  std::string spelled = "\\fB";
  for (char c : name) spelled += c == '-' ? std::string("\\-") : std::string(1, c);
  return spelled + "\\fR";
}

// The options the manual page's option list gives, in its order.
std::vector<std::string> ManOptionList(const std::string& page) {
  std::vector<std::string> names;
  const std::string tag = ".TP\n\\fB";
  for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1)) {
    // Stepping back over the tag's last three characters makes the name start at \fB; with the
    // closing \fR kept as well, it has the same form as ManName's result.
    const std::size_t start = at + tag.size() - 3;
    names.push_back(page.substr(start, page.find("\\fR", start) + 3 - start));
  }
  return names;
}

// What each program prints for --help, and what its manual page lists, are the options its parser reads.
TEST(OptionTable, TheHelpAndTheManualListTheOptionsOfEachProgram) {
  const std::string dir = testing::TempDir();
  const std::pair<Program, std::string> programs[] = {{Program::Window, GRAVLOK_SDL_EXE},
                                                      {Program::Headless, GRAVLOK_HEADLESS_EXE}};
  for (const auto& [program, executable] : programs) {
    const std::string name = platform::common::ProgramName(program);
    SCOPED_TRACE(name);
    // Standard output is sent to standard error, so help.errors holds text printed to either.
    const CommandOutcome help = RunShell(dir, Quoted(executable) + " --help 1>&2");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.errors, platform::common::HelpText(program));

    const std::string page = ReadText(std::string(GRAVLOK_BUILD_DIR) + "/dist/" + name + ".6");
    const std::string synopsis = page.substr(0, page.find(".SH DESCRIPTION"));
    std::vector<std::string> expected;
    for (const platform::common::Option& option : platform::common::ProgramOptions(program)) {
      expected.push_back(ManName(option.name));
      EXPECT_NE(synopsis.find(ManName(option.name)), std::string::npos) << option.name;
    }
    // Comparing whole vectors also catches an option out of order, listed twice or missing from
    // the table.
    EXPECT_EQ(ManOptionList(page), expected);
  }
}

}  // namespace
