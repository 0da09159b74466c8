#pragma once
// The machine's file layer: setup.dat on disk (or in memory for a replay), the
// scratch pictures in memory for the run, written out once at its end, and the
// data files read from the disk once per run (the trace still shows every read).

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A fresh file layer; when hold, setup.dat is `setup` in memory and the disk is never written.
void StartFiles(bool hold, const std::optional<std::vector<std::uint8_t>>& setup);
// setup.dat as the run found it; nothing when it is missing.
std::optional<std::vector<std::uint8_t>> CurrentSetup();
// Writes the scratch pictures of the run to the game directory when keep holds.
void FinishFiles(bool keep);

}  // namespace platform
