/*
 * Starts programs through the shell and returns their exit status with the text they wrote to
 * standard error, which passes through a temporary stderr.txt in the given directory. Standard
 * output is discarded.
 */
#include "support/headless_command.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string HeadlessCommand(const std::string& arguments) { return Quoted(GRAVLOK_HEADLESS_EXE) + " " + arguments; }

CommandOutcome RunShell(const std::string& dir, const std::string& command) {
  const std::string errors = (std::filesystem::path(dir) / "stderr.txt").string();
  // The parentheses make the redirections cover the whole command, also when it joins several
  // programs.
  const std::string line = "(" + command + ") 2>" + Quoted(errors) + " >/dev/null";
  const int result = std::system(line.c_str());
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(errors);
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, text.str()};
}

CommandOutcome RunHeadlessCommand(const std::string& dir, const std::string& arguments) {
  return RunShell(dir, HeadlessCommand(arguments));
}
