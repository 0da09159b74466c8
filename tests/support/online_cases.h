#pragma once
// The sessions every way of playing online must play alike, and the check that
// both sides played the one script their keys merge into.

#include <string>
#include <vector>

#include "support/online_pair.h"

struct SessionCase {
  const char* name;
  std::string host;
  std::string guest;         // keys that count
  std::string guestDropped;  // keys pressed where they do not count
  double until;
  int status;
};

inline constexpr const char* kMatchHost = "9 enter\n12 6\n13 enter\n15 5\n";  // start, tank 2, special
inline constexpr const char* kMatchGuest = "11 space\n14 q\n";               // tank 1, special

// A game directory whose setup.dat has two humans, 2 specials, player 1 at 15 health.
std::string TwoPlayerDir();
// Both sides of the start of a match, each in a game directory of its own, with one more option.
void MatchSides(OnlineSide& host, OnlineSide& guest, const std::string& option);

// Front end, selections, a match, pause, the end of a match, the credits.
std::vector<SessionCase> OnlineSessionCases();
// Sets both sides up for the case, guest keys that count and those that do not together.
void PrepareSides(const SessionCase& session, OnlineSide& host, OnlineSide& guest);
// Both ended alike, with equal traces and recordings, equal to the merged script played alone.
void ExpectTheMergedScriptPlayed(const SessionCase& session, const OnlineSide& host, const OnlineSide& guest);
