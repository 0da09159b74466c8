#pragma once
// Where the game reads its data and where it keeps what it writes.
//
//   --dir DIR                      both are DIR
//   a writable setup.dat beside    both are the executable's directory (a portable copy)
//   the executable
//   otherwise                      the data from the installed share/gravlok beside bin/
//                                  (or the executable's directory when there is none),
//                                  the user's files in the user's own directory

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::common {

struct GameDirectories {
  std::string data;
  std::string user;
};

struct DirectoryFacts {
  std::string executableDir;
  std::string dirOption;          // --dir, empty when not given
  std::string installedDataDir;   // where an installed copy keeps its data (share/gravlok beside bin/)
  std::function<bool(const std::string& dir)> holdsWritableSetup;
  std::function<bool(const std::string& dir)> holdsGameData;
  // The user's own directory; asked only when it is used, since asking may create it.
  std::function<std::string()> userDir;
};

GameDirectories ResolveGameDirectories(const DirectoryFacts& facts);

// The facts as the file system gives them; userDir is left for the caller.
bool HoldsWritableSetup(const std::string& dir);
bool HoldsGameData(const std::string& dir);

// Makes the user directory ready: its folders, and setup.dat copied from the
// shipped default on the first start. False with the reason when the game
// cannot keep its files there; it then plays with the options on hand.
bool PrepareUserDir(const GameDirectories& dirs, std::string& error);

// Whether the game can write its files into dir, tried by making and removing
// its temporary there; false with the reason when it cannot.
bool UserFilesWritable(const std::string& dir, std::string& error);

// The options a game that cannot keep them plays with: the user's setup.dat,
// else the shipped one; nothing when neither can be read.
std::optional<std::vector<std::uint8_t>> SetupOnHand(const GameDirectories& dirs);

// What the game says at start, and at its end, when it cannot keep the user's files.
std::string OptionsNotKeptNotice(const std::string& reason);
inline constexpr char kOptionsNotKeptBand[] = "Your options will not be saved";
std::string OptionsNotKeptClosing();

// The facts for a program without SDL, which finds the others for the window.
// The running program's own directory (UTF-8); empty when it cannot be told.
std::string ExecutableDir();
// The user's own directory for the game ($XDG_DATA_HOME/gravlok, else
// ~/.local/share/gravlok; %APPDATA%\gravlok on Windows); empty without a home.
std::string UserDataDir();

// The directories as a program started from its own place finds them: its
// data dataFromBin away from it when installed.
GameDirectories FindGameDirectories(const std::string& dirOption, const std::string& dataFromBin);

}  // namespace platform::common
