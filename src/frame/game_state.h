#pragma once
// The one set of variables the whole game shares. Every subsystem reads and
// writes it directly; there is no other channel between them.

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::kSurfaceWindow;
using platform::Surface;

struct PlayerState {
  std::int16_t facing;  // 1 left, 2 right, 3 up, 4 down
  std::int16_t x;
  std::int16_t y;
  std::int16_t prevX;
  std::int16_t prevY;
  std::int16_t moveStep;
  std::int16_t weapon;
  std::int16_t health;
  std::int16_t maxHealth;
  std::int16_t nextSlot;
  std::int16_t specialsLeft;
  std::int16_t specialKind;  // 1 Beam, 2 Cluster, 3 Reversal
};

struct ShotSlot {
  std::int16_t x;
  std::int16_t y;
  std::int16_t dx;
  std::int16_t dy;
  std::int16_t state;
  std::int16_t spare;
  std::int16_t kind;
  std::int16_t angle;
  std::int16_t speed;
  std::int16_t flightKind;
};

struct WeaponTable {
  std::array<std::int16_t, 11> damage;
  std::array<std::int16_t, 11> speed;
};

inline constexpr int kPlayers = 3;     // index 0 exists and is never used
inline constexpr int kShotSlots = 23;  // slots 1..22 form each player's ring
inline constexpr int kActions = 9;     // actions 1..8
inline constexpr int kTankPictures = 7;
inline constexpr int kTankSize = 21;  // columns and rows 0..20, 1..20 used

inline constexpr std::int16_t kPhaseMenus = 0;     // every screen outside a match
inline constexpr std::int16_t kPhaseChoosing = 1;  // tank and special selection, match set-up
inline constexpr std::int16_t kPhaseFighting = 2;
inline constexpr std::int16_t kPhasePaused = 3;

struct GameState {
  Surface* pageSegment;
  std::int16_t pageOffset;
  std::string currentKey;
  std::string workFileName;
  std::int16_t menuScreen;
  std::int16_t menuItem;
  float keyCursor1;
  float keyCursor2;
  std::int16_t mapChoice;
  std::int16_t aboutPage;
  std::int16_t specialsPerMatch;
  std::int16_t blasterFinished;
  std::int16_t cpuLevel;
  std::int16_t selectionAborted;
  std::int16_t cpuTick;
  std::int16_t cpuMoveCount;
  std::int16_t cpuMoveDir;
  // Which screen reads the keys: an online session lets each player's keys through only where they count.
  std::int16_t playPhase;

  // [component][colour]: component 1 red, 2 green, 3 blue; 0 unused.
  std::array<std::array<std::int16_t, 256>, 4> PaletteTable;
  // [player][picture][column][row]; colour 0 is transparent.
  std::array<std::array<std::array<std::array<std::int16_t, kTankSize>, kTankSize>, kTankPictures>, kPlayers>
      TankImages;
  // [player][action]: one character each.
  std::array<std::array<char, kActions>, kPlayers> KeyBindings;
  std::array<PlayerState, kPlayers> players;
  std::array<std::array<ShotSlot, kShotSlots>, kPlayers> shots;
  WeaponTable weaponTable;
  Surface WorkPage;
};

// Created at program start with every item 0 or empty.
extern GameState game;

// The string a binding matches: its one character.
std::string BindingKey(int player, int action);
