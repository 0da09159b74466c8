/*
 * Plugs virtual joysticks into SDL, presses their buttons and moves their sticks, and checks which
 * key strings the game would get. A change of a pad's state is turned into SDL events, and Events
 * passes these to HandleGamepadEvent, which adds the resulting keys to a list. Which key a button
 * gives depends on the FakeGame, whose bindings, phase and computer flag the tests change while
 * pads are connected. HeldGamepadKeys is asked separately for what is still down.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_gamepad.h"

namespace {

// The little of the game a pad needs: its bindings, whether a match runs, whether the computer plays.
class FakeGame : public platform::GameView {
 public:
  platform::PlayPhase Phase() const override { return phase; }
  // Actions count from 1 and characters from 0: action 5 of player 1 is bindings[1][4], the q.
  std::string Binding(int player, int action) const override { return std::string(1, bindings[player][action - 1]); }
  bool BoundTo(int, const std::string&, int) const override { return false; }
  bool ComputerPlays() const override { return computer; }
  const std::array<std::uint8_t, 8>& Glyph(unsigned char) const override { return blank; }

  platform::PlayPhase phase = platform::PlayPhase::Menus;
  // Row 0 is empty because players count from 1. The characters stand in action order: left,
  // right, up, down, then the keys that the tests expect from A, the left shoulder, the right
  // shoulder, and B or X.
  std::string bindings[3] = {"", "adwsqrez", "46825-+0"};
  bool computer = false;
  std::array<std::uint8_t, 8> blank{};
};

// Virtual pads through SDL's own joystick layer: what the game gets from each press.
class Gamepads : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetGameView(view);
    ASSERT_TRUE(platform::sdl::OpenGamepads());
  }
  // The joysticks must be closed before SDL_Quit, which ends the joystick layer their handles
  // belong to.
  void TearDown() override {
    for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
    platform::sdl::CloseGamepads();
    SDL_Quit();
  }

  // Plugs in a pad; returns its place among the virtual pads.
  int Plug() {
    // With as many axes and buttons as SDL's controller enums have, an enum value can serve
    // directly as the index on the virtual joystick. There are no hats, so the direction pad is
    // made of buttons.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    // The handle is kept because virtual buttons and axes are set through an open joystick.
    joysticks.push_back(SDL_JoystickOpen(index));
    Events();
    return static_cast<int>(joysticks.size()) - 1;
  }
  // Removing a pad moves the later ones down by one, so numbers from Plug that are higher than
  // this one are out of date afterwards. The same number is used as SDL's device index, which
  // relies on the virtual pads being the only joysticks.
  void Unplug(int pad) {
    SDL_JoystickClose(joysticks[pad]);
    joysticks.erase(joysticks.begin() + pad);
    SDL_JoystickDetachVirtual(pad);
    Events();
  }
  std::vector<std::string> Button(int pad, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joysticks[pad], button, down ? 1 : 0);
    return Events();
  }
  // Returns the keys of the press; whatever the release gives is dropped, but the release is
  // needed so that the button isn't held for the next check.
  std::vector<std::string> Tap(int pad, SDL_GameControllerButton button) {
    std::vector<std::string> keys = Button(pad, button, true);
    Button(pad, button, false);
    return keys;
  }
  // The value must fit the signed 16-bit range, -32768 to 32767. Negative is left or up.
  std::vector<std::string> Stick(int pad, SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joysticks[pad], axis, static_cast<Sint16>(value));
    return Events();
  }
  // The update comes first, as it turns the virtual values into events for the queue. The queue is
  // then emptied, so a call returns just the keys that have come up since the last one.
  std::vector<std::string> Events() {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    std::vector<std::string> keys;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) platform::sdl::HandleGamepadEvent(event, keys);
    return keys;
  }

  // A member of the fixture, so it outlives the pads closed in TearDown.
  FakeGame view;
  std::vector<SDL_Joystick*> joysticks;
};

using Keys = std::vector<std::string>;

TEST_F(Gamepads, EachButtonIsTheKeyOfItsPlayersBinding) {
  const int first = Plug();
  const int second = Plug();
  // B and X share one key and Y gives none. Start gives Enter because the phase is still Menus.
  const std::pair<SDL_GameControllerButton, Keys> firstPad[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"a"}},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {"d"}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {"w"}},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {"s"}},
      {SDL_CONTROLLER_BUTTON_A, {"q"}},             {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {"r"}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {"e"}}, {SDL_CONTROLLER_BUTTON_B, {"z"}},
      {SDL_CONTROLLER_BUTTON_X, {"z"}},             {SDL_CONTROLLER_BUTTON_Y, {}},
      {SDL_CONTROLLER_BUTTON_START, {"\r"}},        {SDL_CONTROLLER_BUTTON_BACK, {"\x1b"}},
  };
  for (const auto& [button, keys] : firstPad) EXPECT_EQ(Tap(first, button), keys) << "button " << button;
  EXPECT_EQ(Tap(second, SDL_CONTROLLER_BUTTON_A), Keys{"5"});
  EXPECT_EQ(Tap(second, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Keys{"+"});
  // A binding changed in the options is what the pad gives from then on.
  view.bindings[1][4] = 'k';
  // Index 4 is action 5, the one A stands for; the pad was not plugged in again, so the binding is
  // looked up at the press.
  EXPECT_EQ(Tap(first, SDL_CONTROLLER_BUTTON_A), Keys{"k"});
}

TEST_F(Gamepads, WithTheComputerOnTheFirstPadPlaysPlayerTwo) {
  view.computer = true;
  const int first = Plug();
  const int second = Plug();
  EXPECT_EQ(Tap(first, SDL_CONTROLLER_BUTTON_A), Keys{"5"});
  // The second pad takes the place left free and plays player 1.
  EXPECT_EQ(Tap(second, SDL_CONTROLLER_BUTTON_A), Keys{"q"});
}

TEST_F(Gamepads, StartPausesInAMatchAndIsEnterElsewhere) {
  const int pad = Plug();
  const std::pair<platform::PlayPhase, Keys> phases[] = {{platform::PlayPhase::Menus, {"\r"}},
                                                         {platform::PlayPhase::Choosing, {"\r"}},
                                                         {platform::PlayPhase::Fighting, {"p"}},
                                                         {platform::PlayPhase::Paused, {"p"}}};
  for (const auto& [phase, keys] : phases) {
    view.phase = phase;
    EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_START), keys) << static_cast<int>(phase);
  }
  EXPECT_EQ(Tap(pad, SDL_CONTROLLER_BUTTON_BACK), Keys{"\x1b"});
}

TEST_F(Gamepads, TheStickPressesOncePastItsDeadZoneAndHoldsLikeAKey) {
  const int pad = Plug();
  // The push that starts a press lies beyond 10000, and the one that ends it is smaller: -30000
  // presses, -12000 still holds, and -2000 lets go. A single limit for both would make a stick
  // resting near it press again and again.
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_LEFTX, -10'000), Keys{});
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_LEFTX, -30'000), Keys{"a"});
  EXPECT_EQ(platform::sdl::HeldGamepadKeys(), Keys{"a"});
  // Easing off a little keeps it held: no second press, no chatter.
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_LEFTX, -12'000), Keys{});
  EXPECT_EQ(platform::sdl::HeldGamepadKeys(), Keys{"a"});
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_LEFTX, -2'000), Keys{});
  EXPECT_EQ(platform::sdl::HeldGamepadKeys(), Keys{});
  // Straight across to the other side is a new press.
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_LEFTY, 32'767), Keys{"s"});
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_LEFTY, -32'768), Keys{"w"});
  // The right stick gives no key even at its full reach.
  EXPECT_EQ(Stick(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32'767), Keys{});

  EXPECT_EQ(Button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), Keys{"d"});
  // The stick is still up from before, so both keys are held. The d comes first although w was
  // pressed earlier, so the list is not in order of pressing.
  EXPECT_EQ(platform::sdl::HeldGamepadKeys(), (Keys{"d", "w"}));
  Button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_EQ(platform::sdl::HeldGamepadKeys(), Keys{"w"});
}

TEST_F(Gamepads, PadsComeAndGoAndTheSecondMovesUpWhenTheFirstLeaves) {
  const int first = Plug();
  Plug();
  // Left is still down when the pad is pulled out, and no release is ever sent for it.
  Button(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Unplug(first);
  // The pad that stayed is now the first: player 1; what the other held is gone with it.
  EXPECT_EQ(Tap(0, SDL_CONTROLLER_BUTTON_A), Keys{"q"});
  EXPECT_EQ(platform::sdl::HeldGamepadKeys(), Keys{});
  Unplug(0);
  // With no pad left, the next one plugged in starts again as player 1.
  const int again = Plug();
  EXPECT_EQ(Tap(again, SDL_CONTROLLER_BUTTON_A), Keys{"q"});
}

}  // namespace
