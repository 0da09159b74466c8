/*
 * Turns game controller events into the key names the game already understands. Added and removed
 * events keep the list of open pads; a button or stick movement becomes a PadAction, PadPlayer
 * picks the player from the pad's place in the list, and PadKey finds that player's key. Presses
 * are reported once as they happen, while held directions stay in the pad's state, from which
 * HeldGamepadKeys can list them at any time. OpenGamepads must come first, since the events depend
 * on SDL's controller subsystem.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "platform/common/key_table.h"
#include "platform/platform.h"

namespace platform::sdl {
namespace {

// Past this a stick counts as pushed; back below the lower mark it counts as let go,
// so a stick resting near the edge does not chatter.
constexpr int kPushed = 16'000;
constexpr int kLetGo = 8'000;

// One open pad. Nothing closes the controller by itself, so whoever drops an entry must close it
// first. The id is SDL's instance ID, which stays the same while the pad is connected; its place
// in the list may change.
struct Pad {
  SDL_GameController* controller;
  SDL_JoystickID id;
  std::vector<PadAction> heldButtons;  // D-pad directions held
  PadAction stickX = PadAction::None;
  PadAction stickY = PadAction::None;
};

// In arrival order: a pad that goes leaves its place to the next.
std::vector<Pad> pads;

// A paused match counts too, so Start gives "p" both to pause and to go on.
bool InMatch() {
  const PlayPhase phase = Game().Phase();
  return phase == PlayPhase::Fighting || phase == PlayPhase::Paused;
}

bool ComputerOn() { return Game().ComputerPlays(); }

bool IsDirection(PadAction action) {
  return action == PadAction::Left || action == PadAction::Right || action == PadAction::Up || action == PadAction::Down;
}

// Sets order only when the pad is found. The pointer leads into the vector, so it must not be kept
// across an added or removed pad.
Pad* FindPad(SDL_JoystickID id, int& order) {
  for (std::size_t i = 0; i < pads.size(); ++i) {
    if (pads[i].id == id) {
      order = static_cast<int>(i);
      return &pads[i];
    }
  }
  return nullptr;
}

void AddPad(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  int order = 0;
  if (FindPad(id, order) != nullptr) {
    SDL_GameControllerClose(controller);  // opened twice: SDL counts it, close the extra
    return;
  }
  pads.push_back({controller, id, {}, PadAction::None, PadAction::None});
}

void RemovePad(SDL_JoystickID id) {
  int order = 0;
  if (Pad* pad = FindPad(id, order)) {
    SDL_GameControllerClose(pad->controller);
    pads.erase(pads.begin() + order);
  }
}

// Player and key are looked up at the moment of the press, so a changed binding or phase counts at
// once. An action without a key adds nothing.
void Press(int order, PadAction action, std::vector<std::string>& keysOut) {
  const std::string key = PadKey(PadPlayer(order, ComputerOn()), action, InMatch());
  if (!key.empty()) keysOut.push_back(key);
}

// The direction a stick axis points to, with the dead zone and its hysteresis.
PadAction StickDirection(PadAction before, int value, PadAction negative, PadAction positive) {
  if (value <= -kPushed) return negative;
  if (value >= kPushed) return positive;
  // Between the two marks the earlier direction decides: after a push to -17000, -9000 still holds
  // the negative direction and -8000 lets go, while from rest -9000 gives None.
  if (before == negative && value < -kLetGo) return negative;
  if (before == positive && value > kLetGo) return positive;
  return PadAction::None;
}

void MoveStick(int order, Pad& pad, const SDL_ControllerAxisEvent& motion, std::vector<std::string>& keysOut) {
  PadAction* held = nullptr;
  PadAction now = PadAction::None;
  if (motion.axis == SDL_CONTROLLER_AXIS_LEFTX) {
    held = &pad.stickX;
    now = StickDirection(pad.stickX, motion.value, PadAction::Left, PadAction::Right);
  } else if (motion.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    held = &pad.stickY;
    // SDL's vertical axis grows downwards, so the negative side is Up.
    now = StickDirection(pad.stickY, motion.value, PadAction::Up, PadAction::Down);
  } else {
    return;
  }
  // A key goes out only on a change to a new direction; further motion events from a stick held
  // over add none. Swinging straight from left to right does send the new one.
  if (now != *held && now != PadAction::None) Press(order, now, keysOut);
  *held = now;
}

}  // namespace

PadAction ButtonAction(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadAction::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadAction::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadAction::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadAction::Down;
    case SDL_CONTROLLER_BUTTON_A: return PadAction::Shoot;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X: return PadAction::Special;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadAction::WeaponDown;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadAction::WeaponUp;
    case SDL_CONTROLLER_BUTTON_START: return PadAction::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadAction::Back;
    default: return PadAction::None;
  }
}

// With the computer playing, the first two pads get players 2 and 1; otherwise 1 and 2. Further
// pads get 0, for which PadKey gives no bound key.
int PadPlayer(int order, bool computerOn) {
  // The computer plays the left tank, player 1, so the first pad takes the other.
  const int first = computerOn ? 2 : 1;
  if (order == 0) return first;
  if (order == 1) return 3 - first;
  return 0;
}

// Start and Back are settled before the player is checked, so they work even from a third pad.
std::string PadKey(int player, PadAction action, bool inMatch) {
  switch (action) {
    case PadAction::Start: return inMatch ? "p" : common::GameKey(common::Key::Enter, true);
    case PadAction::Back: return common::GameKey(common::Key::Escape, true);
    case PadAction::None: return {};
    default: break;
  }
  if (player < 1 || player > 2) return {};
  // The order of the binding actions: left, right, up, down, shoot, weapon down, weapon up, special.
  constexpr PadAction kBound[] = {PadAction::Left,  PadAction::Right,      PadAction::Up,       PadAction::Down,
                                  PadAction::Shoot, PadAction::WeaponDown, PadAction::WeaponUp, PadAction::Special};
  for (std::size_t i = 0; i < std::size(kBound); ++i) {
    // Binding counts actions from 1: Shoot, at index 4, asks for number 5. Reordering kBound would
    // swap the keys.
    if (kBound[i] == action) return Game().Binding(player, static_cast<int>(i) + 1);
  }
  return {};
}

bool OpenGamepads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::cerr << "No gamepads: " << SDL_GetError() << "\n";
    return false;
  }
  return true;
}

// The controllers are closed while their subsystem still runs, and the list is emptied so no
// closed handle remains.
void CloseGamepads() {
  for (Pad& pad : pads) SDL_GameControllerClose(pad.controller);
  pads.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keys are appended to keysOut, which is not cleared here.
void HandleGamepadEvent(const SDL_Event& event, std::vector<std::string>& keysOut) {
  int order = 0;
  switch (event.type) {
    // Here SDL's which is a device index, good for opening the pad; in the other events it is the
    // instance ID that FindPad compares.
    case SDL_CONTROLLERDEVICEADDED: AddPad(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemovePad(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (Pad* pad = FindPad(event.cbutton.which, order)) {
        const PadAction action = ButtonAction(event.cbutton.button);
        // Just directions are remembered as held, so a button such as Shoot gives one key for each
        // press, however long it is down.
        if (IsDirection(action)) pad->heldButtons.push_back(action);
        Press(order, action, keysOut);
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = FindPad(event.cbutton.which, order)) {
        auto& held = pad->heldButtons;
        held.erase(std::remove(held.begin(), held.end(), ButtonAction(event.cbutton.button)), held.end());
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = FindPad(event.caxis.which, order)) MoveStick(order, *pad, event.caxis, keysOut);
      break;
    default: break;
  }
}

// Built afresh from the pads' state, with the bindings and phase of this moment. A direction held
// on both D-pad and stick is listed twice.
std::vector<std::string> HeldGamepadKeys() {
  std::vector<std::string> keys;
  for (std::size_t order = 0; order < pads.size(); ++order) {
    const Pad& pad = pads[order];
    const int player = PadPlayer(static_cast<int>(order), ComputerOn());
    // A copy, so adding the stick's directions does not change what the pad's buttons hold.
    std::vector<PadAction> held = pad.heldButtons;
    for (PadAction stick : {pad.stickX, pad.stickY}) {
      if (stick != PadAction::None) held.push_back(stick);
    }
    for (PadAction action : held) {
      const std::string key = PadKey(player, action, InMatch());
      if (!key.empty()) keys.push_back(key);
    }
  }
  return keys;
}

}  // namespace platform::sdl
