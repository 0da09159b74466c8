#pragma once
// Gamepads through SDL's game controller API. A pad's press becomes the key
// string of its player's current binding, so the keyboard buffer, one key a
// frame and auto-repeat treat it as a key. The first pad plays player 1 when
// the computer is off, else player 2; the second pad the other player.
//
//   D-pad, left stick   move          A        shoot
//   left shoulder       weapon down   B or X   special
//   right shoulder      weapon up     Start    Enter; in a match, pause
//   Back                Escape

#include <string>
#include <vector>

#include <SDL.h>

namespace platform::sdl {

enum class PadAction { None, Left, Right, Up, Down, Shoot, WeaponDown, WeaponUp, Special, Start, Back };

PadAction ButtonAction(Uint8 button);
// The player of the pad that came first (order 0) or second (order 1); 0 for any further pad.
int PadPlayer(int order, bool computerOn);
// The key string of an action for a player, from the bindings the game has now.
std::string PadKey(int player, PadAction action, bool inMatch);

// Starts the controller part of SDL; pads already plugged in then arrive as events.
bool OpenGamepads();
void CloseGamepads();

// Opens and closes pads as they come and go, and puts the key string of each
// press (a button, a stick pushed past its dead zone) into keysOut.
void HandleGamepadEvent(const SDL_Event& event, std::vector<std::string>& keysOut);

// The key strings of the directions held now, on every pad, so a held D-pad
// or stick repeats like a held key.
std::vector<std::string> HeldGamepadKeys();

}  // namespace platform::sdl
