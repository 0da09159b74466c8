// Placeholder until the headless backend lands.
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace platform {
namespace {
Surface video{};
std::vector<std::string> trace;
}  // namespace
Surface& VideoMemory() { return video; }
void WriteDac(int, int, int, int) {}
void ReadDac(int, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) { r = g = b = 0; }
void ShowFrame() {}
void WaitRetrace() {}
void BusyWait(long) {}
std::string PollKey() { return {}; }
std::string WaitKey() { throw ProgramEnd{3}; }
void WaitSecondsOrKey(double) {}
float ClockSeconds() { return 0; }
void WaitForClock(float) {}
void QueueTone(int, int, int) {}
void WaitTonesPlayed() {}
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string&) { return std::nullopt; }
bool WriteFile(const std::string&, const std::vector<std::uint8_t>&) { return false; }
bool CopyFile(const std::string&, const std::string&) { return false; }
void RunProgram(const std::string&) {}
void FatalExit(const std::string&) { throw ProgramEnd{1}; }
void Exit(int status) { throw ProgramEnd{status}; }
namespace headless {
int Run(const Options&, const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}
bool ParseScript(const std::string&, std::string&) { return true; }
const std::vector<std::string>& Trace() { return trace; }
double Now() { return 0; }
}  // namespace headless
}  // namespace platform
