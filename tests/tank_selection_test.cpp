/*
 * Plays the tank selection from scripted keys and checks the loading of tank pictures from
 * hand-made files. The selection tests judge the outcome by the picture files named in the trace:
 * six candidates first, then the chosen tanks in turn. The file tests build a description and a
 * picture, load them through the screen and compare the pixels or the reported error. RunHeadless
 * works on the same global game state that a test reads afterwards, so the helpers that need a
 * known state reset it inside the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frontend/tank_selection.h"
#include "media/surfaces.h"
#include "platform/platform.h"
#include "support/game_fixture.h"

namespace {

// Needs eight characters, one for each action. Player 2's keys are fixed.
void Bind(const std::string& bindings1) {
  // The empty first string is a filler that lets p, which counts from 1, index the array directly.
  const std::string keys[3] = {"", bindings1, "46825-+0"};
  for (int p = 1; p <= 2; ++p) {
    for (int a = 1; a <= 8; ++a) game.KeyBindings[p][a] = keys[p][static_cast<std::size_t>(a - 1)];
  }
}

// A selection cut off at 60 s, long after its last key.
GameRun SelectIn(const std::string& dir, const std::string& script, int cpuLevel = 0,
                 const std::string& bindings1 = "adwsqrez") {
  platform::headless::Options options;
  options.dir = dir;
  options.script = script;
  options.until = 60;
  return RunHeadless(options, [cpuLevel, bindings1] {
    // A fresh state, so that the choices and bindings of an earlier run cannot leak into this one;
    // the bindings must therefore follow it.
    game = GameState{};
    Bind(bindings1);
    game.cpuLevel = static_cast<std::int16_t>(cpuLevel);
    TankSelection();
  });
}

// Key lines one second apart from second 1, the selection's screen being up by then.
std::string Keys(const std::vector<std::string>& keys) {
  std::string script;
  // {"d", "esc"} becomes "1 d" and "2 esc", a line each.
  for (std::size_t n = 0; n < keys.size(); ++n) script += std::to_string(n + 1) + " " + keys[n] + "\n";
  return script;
}

// The tank pictures read, in order.
std::vector<std::string> PictureReads(const GameRun& run) {
  std::vector<std::string> pictures;
  for (const std::string& path : TraceEvents(run.trace, "read")) {
    // The capital letters matter: they leave out the .tpc descriptions read beside the pictures.
    // The length test keeps the subtraction from going below zero.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".PIC") pictures.push_back(path);
  }
  return pictures;
}

// The six candidates facing up, then the chosen tanks' four facings, player 1's first.
std::vector<std::string> ExpectedReads(int tank1, int tank2) {
  std::vector<std::string> pictures;
  for (int t = 1; t <= 6; ++t) pictures.push_back("tanks/tank" + std::to_string(t) + "3.PIC");
  // Zero stands for a selection that was aborted before the battle pictures were loaded.
  if (tank1 == 0) return pictures;
  // The two tanks alternate within each facing: tanks 1 and 2 give tank11, tank21, tank12, tank22
  // and so on, which makes 6 + 8 = 14 reads in all.
  for (int f = 1; f <= 4; ++f) {
    pictures.push_back("tanks/tank" + std::to_string(tank1) + std::to_string(f) + ".PIC");
    pictures.push_back("tanks/tank" + std::to_string(tank2) + std::to_string(f) + ".PIC");
  }
  return pictures;
}

// The keys of one selection, up to the choice of both tanks, and the tank each player should end
// up with.
struct Selection {
  std::vector<std::string> keys;
  int tank1, tank2;
};

class TankChoice : public ::testing::TestWithParam<Selection> {};

TEST_P(TankChoice, CursorsRingAndATakenTankCannotBeTaken) {
  const Selection& selection = GetParam();
  // The selection goes on after the tanks, so each player's own Shoot key is added to settle the
  // specials and let it finish.
  std::vector<std::string> keys = selection.keys;
  keys.push_back("q");  // the specials: both keep the middle one
  keys.push_back("5");
  GameRun run = SelectIn(MakeGameDir(), Keys(keys));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(game.selectionAborted, 0);
  EXPECT_EQ(PictureReads(run), ExpectedReads(selection.tank1, selection.tank2));
}

// Both cursors start on tank 1; left and right step through a ring of six, up and down move by
// three. In the fifth case player 1 goes from 1 to 2, up to 5, and takes it. Player 2 steps right
// four times to 5, is refused, goes down to 2 and takes that.
INSTANTIATE_TEST_SUITE_P(
    Keys, TankChoice,
    ::testing::Values(
        Selection{{"space", "enter", "6", "enter"}, 1, 2},  // player 2's Enter on the taken tank fails
        Selection{{"enter", "space", "d", "space"}, 2, 1},     // player 2 first gets tank 1; player 1's space fails
        Selection{{"a", "space", "4", "enter", "4", "enter"}, 6, 5},  // Left from tank 1 is tank 6 ...
        Selection{{"a", "d", "q", "6", "5"}, 1, 2},             // ... and Right from tank 6 tank 1
        Selection{{"d", "w", "space", "6", "6", "6", "6", "5", "2", "enter"}, 5, 2},  // Up from 2 is 5, Down from 5 is 2
        Selection{{"d", "d", "space", "6", "6", "5", "6", "5"}, 3, 4},
        // Player 2's arrows act as the keypad digits, as in battle
        Selection{{"space", "left", "enter"}, 1, 6},
        Selection{{"space", "up", "right", "enter"}, 1, 5},
        Selection{{"space", "down", "down", "right", "enter"}, 1, 2}));

TEST(TankSelection, TheComputerPicksAnotherTankOnceTheHumanHasChosen) {
  // The script does not fix the computer's pick, so several runs give a clash with the human's
  // tank more chances to show.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Player 1's own keys do nothing while the computer plays it.
    GameRun run = SelectIn(MakeGameDir(), Keys({"d", "space", "q", "6", "5", "5"}), 3);
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> reads = PictureReads(run);
    // Six candidates and eight battle pictures. Index 6 is therefore player 1's first facing and
    // index 7 player 2's; a shorter list would make those reads go out of bounds.
    ASSERT_EQ(reads.size(), 14u);
    EXPECT_EQ(reads[7], "tanks/tank21.PIC") << "the human's tank";
    EXPECT_NE(reads[6], "tanks/tank21.PIC") << "the computer's tank differs";
  }
}

TEST(TankSelection, TheComputerConfirmsWhateverPlayerOnesKeysAre) {
  // Player 1's Shoot is also its Left, Right, Up or Down key.
  for (const char* bindings1 : {"adwsarez", "adwsdrez", "adwswrez", "adwssrez"}) {
    GameRun run = SelectIn(MakeGameDir(), Keys({"6", "5", "5"}), 3, bindings1);
    ASSERT_EQ(run.status, 0) << bindings1;
    std::vector<std::string> reads = PictureReads(run);
    ASSERT_EQ(reads.size(), 14u) << bindings1;
    EXPECT_EQ(reads[7], "tanks/tank21.PIC") << bindings1;
  }
}

TEST(TankSelection, EscapeInEitherChoiceAbortsFadedOut) {
  // The first script leaves while the tanks are being chosen; the second has both tanks taken and
  // leaves during the specials.
  for (const std::string& script : {Keys({"d", "esc"}), Keys({"space", "6", "enter", "a", "esc"})}) {
    GameRun run = SelectIn(MakeGameDir(), script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(game.selectionAborted, 1);
    EXPECT_EQ(PictureReads(run), ExpectedReads(0, 0)) << "no battle pictures";
    for (int c = 0; c < 256; ++c) {
      std::uint8_t r, g, b;
      // Black is checked in all 256 palette entries, not in the pixels, because a fade changes the
      // palette and leaves the screen's bytes alone.
      platform::ReadDac(c, r, g, b);
      ASSERT_EQ(r + g + b, 0) << "colour " << c;
    }
  }
}

TEST(TankSelection, MarkersArePlusesInAFadingRing) {
  Surface screen{};
  GameRun run = RunHeadless({}, [&] {
    ClearScreen();
    DrawSelectionMarker(8);  // player 2's, tank 2
    // Copied within the run, so the checks below do not depend on what the video memory holds
    // afterwards.
    screen = VideoMemory();
  });
  ASSERT_EQ(run.status, 0);
  auto at = [&](int x, int y) { return static_cast<int>(screen[320 * y + x]); };
  // The marker may be caught in either colour, so the rest is measured from the centre: a centre
  // of 10 gives arms of 9, 8, 7 and 6, and a ring of 6.
  int centre = at(129, 90);
  EXPECT_TRUE(centre == 10 || centre == 15) << "red, or green once chosen: " << centre;
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(at(129 - d, 90), centre - d);
    EXPECT_EQ(at(129 + d, 90), centre - d);
    EXPECT_EQ(at(129, 90 - d), centre - d);
    EXPECT_EQ(at(129, 90 + d), centre - d);
  }
  // At distance 5 the colour does not fall again: the ring has the shade of the arm's tip, and the
  // next pixel out is black.
  EXPECT_EQ(at(134, 90), centre - 4) << "the ring, radius 5 across";
  EXPECT_EQ(at(124, 90), centre - 4);
  EXPECT_EQ(at(135, 90), 0);
}

// Loads tank 1's picture 3 from the given files.
GameRun LoadFrom(const std::string& description, const std::vector<std::uint8_t>& picture,
                 std::int16_t* topLeft = nullptr) {
  // Each call makes its own directory, so no file of an earlier case can be picked up.
  std::string dir = MakeGameDir();
  WriteGameFile(dir, "tanks/tank13.tpc", description);
  WriteGameFile(dir, "tanks/tank13.PIC", std::string(picture.begin(), picture.end()));
  platform::headless::Options options;
  options.dir = dir;
  return RunHeadless(options, [topLeft] {
    game = GameState{};
    ClearScreen();
    ScreenPoint(20, 20, 99);  // shows through a picture smaller than 20 x 20
    // Tank 1, picture 3, goes to player 2's slot 5, which is why the tests look in
    // TankImages[2][5].
    LoadTankPicture(1, 3, 2, 5);
    if (topLeft) *topLeft = game.TankImages[2][5][1][1];
  });
}

// A picture file: the 7-byte header, then a block of width x height pixels of colour 9.
std::vector<std::uint8_t> PictureFile(int width, int height, int extraBody = 0, int widthBits = -1) {
  // By default the width in bits agrees with the pixels; a test passes its own to make the block's
  // header contradict the data behind it.
  if (widthBits < 0) widthBits = width * 8;
  // Both numbers are stored low byte first. A width of 20 pixels is 160 bits.
  std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(widthBits), static_cast<std::uint8_t>(widthBits >> 8),
                                    static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  body.resize(body.size() + static_cast<std::size_t>(width * height), 9);
  // The padding comes after the pixels and counts in the length that the file's header gives.
  body.resize(body.size() + static_cast<std::size_t>(extraBody), 0);
  // The last two bytes are the body's length, low byte first: a 20 x 20 picture has 4 + 400 = 404
  // bytes, stored as 0x94, 0x01.
  const std::uint8_t header[] = {0xFD, 0, 0xA0, 0, 0, static_cast<std::uint8_t>(body.size()),
                                 static_cast<std::uint8_t>(body.size() >> 8)};
  // Copied into place: an insert after the header trips a false GCC 12 bounds warning in optimised builds.
  std::vector<std::uint8_t> file(std::size(header) + body.size());
  std::copy(std::begin(header), std::end(header), file.begin());
  std::copy(body.begin(), body.end(), file.begin() + static_cast<std::ptrdiff_t>(std::size(header)));
  return file;
}

TEST(TankFiles, PictureIsReadThroughTheScreen) {
  std::int16_t topLeft = 0;
  // The description says 20 x 20 and the block is 10 x 10, so the rest of the image comes from the
  // screen beneath.
  GameRun run = LoadFrom("1,20,20,\"x\"\r\n", PictureFile(10, 10), &topLeft);
  ASSERT_EQ(run.status, 0);
  const auto& image = game.TankImages[2][5];
  EXPECT_EQ(topLeft, 9);
  // Image index and screen position agree: the block covers 1 to 10 both ways, and image[20][20]
  // is the point that LoadFrom set at (20, 20).
  EXPECT_EQ(image[10][10], 9);
  EXPECT_EQ(image[11][5], 0) << "past the block: what the screen shows";
  EXPECT_EQ(image[20][20], 99);
  // Index 0 belongs to no pixel and must stay empty in both directions.
  for (int n = 0; n <= 20; ++n) {
    EXPECT_EQ(image[0][n], 0);
    EXPECT_EQ(image[n][0], 0);
  }
}

TEST(TankFiles, FilesThatDoNotFitTheirDescriptionAreRefused) {
  struct Case {
    const char* what;
    std::string description;
    std::vector<std::uint8_t> picture;
  } cases[] = {
      {"width not positive", "1,0,20,\"x\"", PictureFile(20, 20)},
      {"height not positive", "1,20,-3,\"x\"", PictureFile(20, 20)},
      {"buffer past one segment", "1,1e30,1e30,\"x\"", PictureFile(20, 20)},
      {"block longer than the file", "1,20,20,\"x\"", PictureFile(20, 10, 0, 20 * 8 * 2)},
      {"width not whole pixels", "1,20,20,\"x\"", PictureFile(20, 20, 0, 20 * 8 + 3)},
      {"no block header", "1,20,20,\"x\"", {0xFD, 0, 0xA0, 0, 0, 2, 0, 8, 0}},
  };
  // Two of the cases in numbers: the long block claims 320 bits, or 40 pixels, by 10 rows, 400
  // bytes where the file has 200; and 163 bits is no multiple of 8.
  for (const Case& c : cases) {
    GameRun run = LoadFrom(c.description, c.picture);
    EXPECT_EQ(run.status, 1) << c.what;
    auto fatal = TraceEvents(run.trace, "fatal");
    ASSERT_EQ(fatal.size(), 1u) << c.what;
    EXPECT_NE(fatal[0].find("Illegal function call"), std::string::npos) << c.what << ": " << fatal[0];
    EXPECT_NE(fatal[0].find("tank13"), std::string::npos) << c.what << ": " << fatal[0];
  }
  // The description reserves 4 bytes a pixel, 20 * 20 * 4 = 1,600, and the body is 4 + 400 +
  // 1,196. One byte more would not fit.
  GameRun padded = LoadFrom("1,20,20,\"x\"", PictureFile(20, 20, 1196));  // exactly the 1,600 reserved bytes
  EXPECT_EQ(padded.status, 0);
}

// The report must name the file at fault and not merely the one being read: a description that
// reserves too little is blamed even though the picture is what fails to fit.
TEST(TankFiles, EachFaultNamesTheFileThatHoldsIt) {
  struct Case {
    const char* what;
    std::string description;
    std::vector<std::uint8_t> picture;
    const char* grown;  // made a huge sparse file after writing
    const char* report;
  } cases[] = {
      // 404 bytes of block, 400 reserved: the description's size is wrong
      {"buffer too small for a sound picture", "1,10,10,\"x\"", PictureFile(20, 20), nullptr, "tanks\\tank13.tpc"},
      {"picture too large for any screen file", "1,20,20,\"x\"", PictureFile(20, 20), "tanks/tank13.PIC",
       "tanks\\tank13.PIC"},
      {"description too large for a text file", "1,20,20,\"x\"", PictureFile(20, 20), "tanks/tank13.tpc",
       "tanks\\tank13.tpc"},
  };
  for (const Case& c : cases) {
    std::string dir = MakeGameDir();
    WriteGameFile(dir, "tanks/tank13.tpc", c.description);
    WriteGameFile(dir, "tanks/tank13.PIC", std::string(c.picture.begin(), c.picture.end()));
    // Must follow the writing, which sets the file's size, and precede the run. That is why this
    // test does not use LoadFrom.
    if (c.grown) std::filesystem::resize_file(std::filesystem::path(dir) / c.grown, kHugeFileBytes);
    platform::headless::Options options;
    options.dir = dir;
    GameRun run = RunHeadless(options, [] { LoadTankPicture(1, 3, 2, 5); });
    EXPECT_EQ(run.status, 1) << c.what;
    // Compares the whole list, so a second fatal event or any extra words in the message would
    // fail too.
    EXPECT_EQ(TraceEvents(run.trace, "fatal"), (std::vector<std::string>{std::string("Illegal function call: ") + c.report}))
        << c.what;
  }
}

}  // namespace
