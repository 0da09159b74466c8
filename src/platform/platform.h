#pragma once
// Everything that touches the machine: the display and its DAC, the keyboard,
// the clock and waits, the speaker, files, running a program, the end.
// One machine implements it (platform/common/machine.h) for every backend.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A drawing surface: a 64 KiB window of which the first 64,000 bytes are the
// 320 x 200 picture, so every address the game forms modulo 65,536 stays inside.
inline constexpr int kSurfaceWindow = 65536;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
using Surface = std::array<std::uint8_t, kSurfaceWindow>;

// The display's frame buffer: the first 64,000 bytes are visible.
Surface& VideoMemory();

// Sets one DAC entry; like the VGA, the DAC keeps the low 6 bits of each level.
void WriteDac(int index, int red, int green, int blue);
// Reads one DAC entry back (levels 0..63).
void ReadDac(int index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

// A page has been copied to video memory: at most 35 of these a second, each shown.
void ShowFrame();
// Sleeps until the next 1/70 s refresh, then shows the display.
void WaitRetrace();
// An empty counted loop of the original: n passes last n / 700,000 s.
void BusyWait(long passes);

// One keyboard poll that does not wait: "", one character, or NUL + scan code.
std::string PollKey();
// Shows the display and waits for the next key, which it takes from the buffer.
std::string WaitKey();
// Shows the display and waits n seconds or until a key is pressed after the
// wait began; that key stays in the buffer.
void WaitSecondsOrKey(double seconds);

// Seconds since midnight, advancing once per timer tick (1,193,180 / 65,536 a second).
float ClockSeconds();
// Sleeps until the clock reads at least target, or midnight falls meanwhile.
void WaitForClock(float target);

// Queues a speaker note: frequency (0 for a rest), sounding and silent 1/400 s units.
void QueueTone(int hertz, int soundingUnits, int silentUnits);
// Seconds until every queued note has played.
double TonesQueuedSeconds();
// Shows the display and waits until every queued note has played.
void WaitTonesPlayed();

// Files below the game directory, named as the game names them ("pcx\menuscn.pcx").
// Reads at most maxBytes + 1 bytes, so a caller sees a file too large for its
// format without reading the rest.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& dosPath, std::size_t maxBytes);
// Replaces the file only once the new one is complete; false when it cannot.
// The scratch pictures stay in memory until the program ends.
bool WriteFile(const std::string& dosPath, const std::vector<std::uint8_t>& bytes);
// A direct byte-for-byte copy; false when it cannot.
bool CopyFile(const std::string& fromDosPath, const std::string& toDosPath);

// Runs an external program from the game directory, without a shell, and waits.
void RunProgram(const std::string& program);

// Reports a fatal error, shows the display, waits for a key, ends with status 1.
[[noreturn]] void FatalExit(const std::string& message);
// Ends the program with the given status.
[[noreturn]] void Exit(int status);

// Thrown by Exit and FatalExit; the machine's Run catches it.
struct ProgramEnd {
  int status;
};

// The little a backend may know of the game: which screen runs, whose keys are
// whose, and the font for a message over the picture. The program's main hands
// it over once, before anything asks.
enum class PlayPhase { Menus, Choosing, Fighting, Paused };

class GameView {
 public:
  virtual ~GameView() = default;
  virtual PlayPhase Phase() const = 0;
  // The key string a player's action (1 .. 8) is bound to.
  virtual std::string Binding(int player, int action) const = 0;
  // Whether the key, compared as the game compares keys, is bound to one of the player's actions 1 .. lastAction.
  virtual bool BoundTo(int player, const std::string& key, int lastAction) const = 0;
  virtual bool ComputerPlays() const = 0;
  // Rows of an 8 x 8 glyph, the leftmost pixel in the top bit.
  virtual const std::array<std::uint8_t, 8>& Glyph(unsigned char code) const = 0;
};

void SetGameView(const GameView& view);
const GameView& Game();

}  // namespace platform
