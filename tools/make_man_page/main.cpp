// make-man-page PROGRAM TEMPLATE OUT: the manual page of gravlok or
// gravlok-headless, its synopsis and option list made from the option table.

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/common/option_table.h"

namespace {

using platform::common::Option;
using platform::common::Program;

// Minus signs, so that man shows and searches them as typed.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// "HOST[:PORT]" as \fIHOST\fR[:\fIPORT\fR]: the words to replace in italics.
std::string RoffValue(const std::string& value) {
  std::string out;
  bool italic = false;
  for (char c : value) {
    const bool word = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (word != italic) out += word ? "\\fI" : "\\fR";
    italic = word;
    out += c;
  }
  return out + (italic ? "\\fR" : "");
}

// Appended piece by piece throughout, not "..." + ...: GCC 12 -O3 warns falsely on that.
std::string RoffSpelled(const Option& option) {
  std::string text = "\\fB";
  text += Roff(option.name);
  text += "\\fR";
  if (option.value[0] != '\0') {
    text += ' ';
    text += RoffValue(option.value);
  }
  return text;
}

std::string Synopsis(Program program) {
  std::string text = ".B ";
  text += Roff(platform::common::ProgramName(program));
  text += '\n';
  for (const std::string& item : platform::common::UsageItems(program, RoffSpelled)) {
    text += item;
    text += '\n';
  }
  return text;
}

std::string OptionList(Program program) {
  std::string text;
  for (const Option& option : platform::common::ProgramOptions(program)) {
    std::string help = Roff(option.help);
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    text += ".TP\n";
    text += RoffSpelled(option);
    text += '\n';
    text += help;
    text += ".\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = argc == 4 ? argv[1] : "";
  if (name != "gravlok" && name != "gravlok-headless") {
    std::cerr << "usage: make-man-page gravlok|gravlok-headless TEMPLATE OUT\n";
    return 2;
  }
  const Program program = name == "gravlok" ? Program::Window : Program::Headless;
  std::ifstream in(argv[2]);
  std::ostringstream page;
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    if (line == ".\\\" option synopsis") {
      page << Synopsis(program);
      any = true;
    } else if (line == ".\\\" option list") {
      page << OptionList(program);
    } else {
      page << line << "\n";
    }
  }
  std::ofstream out(argv[3]);
  out << page.str();
  if (!in.eof() || !any || !out.flush()) {
    std::cerr << "make-man-page: cannot make " << argv[3] << " from " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
