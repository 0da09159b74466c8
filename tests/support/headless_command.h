#pragma once
// Runs the gravlok-headless program itself, as a user would from the shell.

#include <string>

struct CommandOutcome {
  int status = -1;
  std::string errors;  // what it wrote to standard error
};

// The program's path, quoted for the shell, followed by the arguments (already quoted).
std::string HeadlessCommand(const std::string& arguments);
// Runs a shell command line, keeping its standard error in a file of dir.
CommandOutcome RunShell(const std::string& dir, const std::string& command);
// Runs gravlok-headless with the arguments.
CommandOutcome RunHeadlessCommand(const std::string& dir, const std::string& arguments);
// A path quoted for the shell.
std::string Quoted(const std::string& path);
