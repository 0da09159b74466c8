#pragma once
// A match in progress without its loop: two solid tanks facing each other, the
// weapon table, and a battlefield file with full health bars.

#include <string>
#include <vector>

#include "battle/weapons.h"
#include "frame/game_state.h"
#include "media/sprite_tables.h"
#include "support/game_fixture.h"

inline constexpr int kBarColour = 100;
inline constexpr int kTankColour = 7;

inline void SetUpBattle() {
  game = GameState{};
  InitSpriteTables();
  game.pageSegment = &game.WorkPage;
  game.weaponTable.damage = {0, 4, 2, 7, 1, 2, 10, 1, 3, 6, 5};
  game.weaponTable.speed = {0, 5, 4, 2, 1, 10, 7, 1, 1, 10, 1};
  const std::string keys[3] = {"", "adwsfqeg", "jlik;uoh"};
  for (int p = 1; p <= 2; ++p) {
    for (int a = 1; a <= 8; ++a) game.KeyBindings[p][a] = keys[p][a - 1];
    for (int f = 1; f <= 6; ++f) {
      for (int i = 1; i <= 20; ++i) {
        for (int j = 1; j <= 20; ++j) game.TankImages[p][f][i][j] = kTankColour;
      }
    }
  }
  game.players[1] = PlayerState{2, 40, 90, 40, 90, 5, 1, 95, 95, 1, 3, 1};
  game.players[2] = PlayerState{1, 240, 90, 240, 90, 5, 1, 95, 95, 1, 3, 1};
  game.specialsPerMatch = 3;
  game.workFileName = "tmpfight";
}

// A game directory whose pcx/tmpfight.pcx is black with both bars full.
inline std::string MakeBattleDir() {
  std::string dir = MakeGameDir();
  std::string file = {'\xFD', 0, 0, 0, 0, static_cast<char>(63999 & 0xFF), static_cast<char>(63999 >> 8)};
  file.resize(7 + 63999, 0);
  for (int r = 99; r <= 199; ++r) {
    for (int c = 1; c <= 20; ++c) file[7 + 320 * r + c] = static_cast<char>(kBarColour);
    for (int c = 300; c <= 319; ++c) {
      if (320 * r + c < 63999) file[7 + 320 * r + c] = static_cast<char>(kBarColour);
    }
  }
  WriteGameFile(dir, "pcx/tmpfight.pcx", file);
  return dir;
}

// Advances a player's slots as one frame of the battle does.
inline void RunShots(int player) {
  for (int s = 1; s <= 22; ++s) {
    const ShotSlot& shot = game.shots[player][s];
    if (((shot.kind >= 1 && shot.kind <= 6) || shot.kind == 9) && shot.state != 0) UpdateShot(shot.kind, player, s);
    CheckShotBounds(player, s);
  }
}

inline int WorkPixel(int x, int y) { return game.WorkPage[320 * y + x]; }

// Rows of a player's bar that are black in the stored battlefield, counted from the top.
inline int BarRowsLost(const std::string& dir, int player) {
  std::vector<unsigned char> file = ReadGameFile(dir, "pcx/tmpfight.pcx");
  const int column = player == 1 ? 10 : 310;
  int lost = 0;
  while (99 + lost <= 199 && file.at(7 + 320 * (99 + lost) + column) == 0) ++lost;
  return lost;
}

// Count of trace lines "EVENT ARGS" with exactly these arguments.
inline int CountEvents(const GameRun& run, const std::string& event, const std::string& args) {
  int n = 0;
  for (const std::string& line : TraceEvents(run.trace, event)) n += line == args ? 1 : 0;
  return n;
}

// Tones of A in octave 3 (880 Hz) occur only in the hit tune.
inline int HitTunes(const GameRun& run) {
  int n = 0;
  for (const std::string& line : TraceEvents(run.trace, "tone")) n += line.rfind("880 ", 0) == 0 ? 1 : 0;
  return n;
}

// A setup.dat with the default keys and the given options, moving step 10.
inline void WriteSetup(const std::string& dir, int specials, int cpuLevel, int health1, int health2) {
  std::string setup;
  for (const char* key : {"a", "d", "w", "s", "q", "r", "e", "z", "4", "6", "8", "2", "5", "-", "+", "0"}) {
    setup += std::string("\"") + key + "\"\r\n";
  }
  setup += std::to_string(specials) + "," + std::to_string(cpuLevel) + "\r\n" + std::to_string(health1) + "," +
           std::to_string(health2) + "\r\n10,10\r\n";
  WriteGameFile(dir, "setup.dat", setup);
}

// The characters whose glyph files were read from the given time on, in order.
inline std::string GlyphTextRead(const GameRun& run, double from) {
  std::string text;
  for (const std::string& line : run.trace) {
    if (TraceTime(line) < from) continue;
    for (const std::string& path : TraceEvents({line}, "read")) {
      if (path.rfind("textpics/", 0) == 0) text += static_cast<char>(std::stoi(path.substr(9, 3)));
    }
  }
  return text;
}
