#pragma once
// Replay files: a key script with "#" header lines that pin down everything
// else a session depends on (clock, build, data, setup.dat), and picture
// hashes every 35 frames to show that a replay plays what was recorded.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/machine.h"

namespace platform::common {

inline constexpr int kReplayFormat = 1;

// The game's release version, as recordings name it.
const char* BuildVersion();

// One hash of the visible picture and the DAC.
std::uint64_t PictureHash(const Surface& video, const DacLevels& dac);
// One hash over every data file the game can read, from the game directory.
std::string DataHash();

std::string Base64(const std::vector<std::uint8_t>& bytes);
// False for text that is not base64.
bool FromBase64(const std::string& text, std::vector<std::uint8_t>& bytes);

// Writes a replay file as the session goes, so a crash keeps what came before it.
class ReplayWriter {
 public:
  ReplayWriter() = default;
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;
  ~ReplayWriter();
  // Replaces a file or a link at that name, never writing through the link.
  bool Open(const std::string& file, machine::Time clock, const std::optional<std::vector<std::uint8_t>>& setup);
  void Key(machine::Time time, const std::string& key);
  void Check(long frame, std::uint64_t hash);
  void End(machine::Time time, int status);

 private:
  void Line(const std::string& line);
  std::FILE* out_ = nullptr;
};

struct Replay {
  std::string text;  // the whole file: its key lines are a script
  double clock = 0;
  std::optional<std::vector<std::uint8_t>> setup;  // nothing: there was no setup.dat
  machine::ReplayChecks checks;
};

// Reads a replay file of this format, build and data; false with a message
// that says what differs or what is wrong.
bool ReadReplay(const std::string& text, Replay& replay, std::string& error);

// Sets a run to play the replay: its clock, its setup.dat in memory, its checks and end.
// Its keys are the script `replay.text`.
void ApplyReplay(const Replay& replay, machine::Options& options);

}  // namespace platform::common
