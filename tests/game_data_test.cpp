// The built game directory holds every file the game can open, each loads with
// the game's own loaders, and the pictures and palettes keep the colour and
// layout rules the code relies on.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/item_reader.h"
#include "frame/settings.h"
#include "frontend/special_selection.h"
#include "frontend/tank_selection.h"
#include "media/glyph_text.h"
#include "media/palette.h"
#include "media/screen_files.h"
#include "support/game_fixture.h"
#include "support/stored_settings.h"

namespace {

// LoadedPalette and LoadScreen take these bare names, while Numbers needs the DOS path, so the
// palette test adds "data\\" and ".pal" itself.
const std::vector<std::string> kPalettes = {"standard", "introscn", "map01", "map02", "map03", "map04"};
const std::vector<std::string> kMapPalettes = {"map01", "map02", "map03", "map04"};
const std::vector<std::string> kMenuPictures = {"menuscn", "optsscn1", "optsscn2", "about1", "about2", "about3",
                                                "about4",  "about5",   "about6",   "about7", "about8"};

// Joins the seven screens named here with the eleven menu pictures, so a picture added to
// kMenuPictures is also checked for its file layout and not only for its background.
std::vector<std::string> ScreenNames() {
  std::vector<std::string> names = {"introscn", "shootscn", "choostnk", "map01", "map02", "map03", "map04"};
  names.insert(names.end(), kMenuPictures.begin(), kMenuPictures.end());
  return names;
}

// Adding 1000 and dropping the first digit pads the code with zeros: 7 becomes "1007" and then
// "007". The padding holds for the codes 0 to 255 used here.
std::string GlyphPath(int code) {
  const std::string digits = std::to_string(1000 + code).substr(1);
  return "textpics\\" + digits + ".arr";
}

// The name has no extension, and tank 2 facing 3 gives "tanks\\tank23". It uses the backslash of
// the game's own paths, so checks that read the file directly build a separate path with a forward
// slash.
std::string TankName(int tank, int facing) {
  return "tanks\\tank" + std::to_string(tank) + std::to_string(facing);
}

// The body shares this process, so it can fill the caller's variables and the global game state,
// and both stay readable after the run. A fatal error cuts the body short, which is why callers
// look at the returned status.
GameRun InGameDir(const std::function<void()>& body) {
  platform::headless::Options options;
  options.dir = GRAVLOK_GAME_DIR;
  return RunHeadless(options, body);
}

// The numbers of an item file, read with the game's item reader up to its end.
std::vector<double> Numbers(const std::string& dosPath) {
  std::vector<double> numbers;
  const GameRun run = InGameDir([&] {
    // The loop has no exit of its own: asking for an item past the last one is fatal and ends the
    // run. The numbers gathered until then survive because the vector lives outside the body. An
    // unreadable file would also stop the loop early, so callers compare the count with the one
    // they expect.
    TextItems items(dosPath);
    while (true) numbers.push_back(items.ReadNumber());
  });
  EXPECT_EQ(run.status, 1) << dosPath;
  EXPECT_EQ(TraceEvents(run.trace, "fatal").size(), 1u) << dosPath;
  return numbers;
}

// A failed load is recorded under the picture's name but does not stop the test, which then goes
// on with the zeroed surface or whatever was loaded into it.
Surface LoadedScreen(const std::string& name) {
  Surface surface{};
  EXPECT_EQ(InGameDir([&] { LoadScreen(name, surface, 0); }).status, 0) << name;
  return surface;
}

// Resets the whole global game state first, so no level from an earlier palette can pass for one
// of this file. Callers must therefore have copied out anything they still need from game. In the
// returned table the first index is the component, 1 to 3 for red, green and blue, and the second
// is the colour.
std::array<std::array<std::int16_t, 256>, 4> LoadedPalette(const std::string& name) {
  EXPECT_EQ(InGameDir([&] {
              game = GameState{};
              LoadPalette(name);
            }).status,
            0)
      << name;
  return game.PaletteTable;
}

// The pixels the game's own text covers when it draws each of the texts at a cell.
std::vector<bool> Footprint(const std::vector<std::string>& texts, const std::vector<std::pair<float, float>>& cells) {
  // The surface starts at zero and the shift is 0, so a drawn glyph value, which is 33 or more,
  // always leaves a nonzero pixel. Transparent pixels keep what was there, so texts drawn on the
  // same cell add up to the union of their shapes.
  Surface drawn{};
  EXPECT_EQ(InGameDir([&] {
              for (const auto& [column, row] : cells) {
                for (const std::string& text : texts) DrawGlyphText(text, column, row, drawn, 0);
              }
            }).status,
            0);
  std::vector<bool> covered(kScreenWidth * kScreenHeight);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) covered[i] = drawn[i] != 0;
  return covered;
}

// The same range, 33 to 95, that the glyph test below allows for visible glyph pixels. Lettering
// in a picture is found by colour alone, so artwork using these colours counts as lettering too.
bool IsLetteringColour(int index) { return index >= 33 && index <= 95; }

// Pixels of the picture in the text ramp, which is where its labels are lettered.
int LetteringUnder(const Surface& picture, const std::vector<bool>& covered) {
  int count = 0;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) count += covered[i] && IsLetteringColour(picture[i]);
  return count;
}

// Both corners belong to the rectangle, and nothing clips it, so callers must pass coordinates
// inside the screen.
int LetteringIn(const Surface& picture, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) count += IsLetteringColour(picture[y * kScreenWidth + x]);
  }
  return count;
}

}  // namespace

TEST(GameData, EveryScreenImageIsAFullScreenFileThatLoads) {
  for (const std::string& name : ScreenNames()) {
    const std::vector<unsigned char> bytes = ReadGameFile(GRAVLOK_GAME_DIR, "pcx/" + name + ".pcx");
    // An assertion, not an expectation, because the header bytes are indexed next. The file is a
    // seven-byte header followed by the image, and header bytes 5 and 6 repeat the image length
    // with the low byte first.
    ASSERT_EQ(bytes.size(), 7u + kScreenImageLength) << name;
    EXPECT_EQ(bytes[0], 0xFD) << name;
    EXPECT_EQ(bytes[5] | bytes[6] << 8, kScreenImageLength) << name;
    const Surface surface = LoadedScreen(name);
    // More than four different colours rules out a blank or nearly flat picture, which would load
    // without any error.
    EXPECT_EQ(std::set<int>(surface.begin(), surface.begin() + kScreenImageLength).size() > 4, true) << name;
  }
}

TEST(GameData, EveryPaletteHas768LevelsAndLoads) {
  for (const std::string& name : kPalettes) {
    const std::vector<double> numbers = Numbers("data\\" + name + ".pal");
    // 768 is 256 colours times three components. The levels must be whole numbers from 0 to 63,
    // the six-bit range of the VGA palette registers.
    EXPECT_EQ(numbers.size(), 768u) << name;
    for (double level : numbers) EXPECT_TRUE(level >= 0 && level <= 63 && level == static_cast<int>(level)) << name;
    LoadedPalette(name);
  }
}

TEST(GameData, EveryCharacterCodeHasAGlyphOf121ValuesThatDraws) {
  for (int code = 0; code < 256; ++code) {
    const std::vector<double> values = Numbers(GlyphPath(code));
    // 121 is a glyph of 11 by 11 pixels. Values up to 32 are transparent, and visible ones must
    // stay within the lettering colours that LetteringUnder and LetteringIn look for.
    ASSERT_EQ(values.size(), 121u) << code;
    for (double value : values) EXPECT_TRUE(value <= 32 || (value >= 33 && value <= 95)) << code << ": " << value;
  }
  Surface surface{};
  const GameRun run = InGameDir([&] {
    std::string every;
    // Code 0 is part of the string, so it is built by appending characters and not from a C
    // literal, which would end there. At nine pixels a character the text runs far past the right
    // edge, and the run must still end with status 0.
    for (int code = 0; code < 256; ++code) every += static_cast<char>(code);
    DrawGlyphText(every, 0, 0, surface, 0);
  });
  EXPECT_EQ(run.status, 0);
  // printable characters are drawn, the space is not
  const auto inkOf = [](char c) {
    Surface one{};
    InGameDir([&] { DrawGlyphText(std::string(1, c), 1, 1, one, 0); });
    return std::set<int>(one.begin(), one.end()).size() > 1;
  };
  for (char c : std::string("Az09>!")) EXPECT_TRUE(inkOf(c)) << c;
  EXPECT_FALSE(inkOf(' '));
}

TEST(GameData, EveryTankFacingLoadsIntoItsAnnouncedBuffer) {
  for (int tank = 1; tank <= 6; ++tank) {
    for (int facing = 1; facing <= 4; ++facing) {
      const std::string name = TankName(tank, facing);
      std::vector<double> size;
      std::string text;
      const GameRun described = InGameDir([&] {
        TextItems items(name + ".tpc");
        // The description file is read in order: three numbers, then a string. The status is
        // asserted before size[1] and size[2] are used, since a short file would leave the vector
        // with fewer entries.
        for (int i = 0; i < 3; ++i) size.push_back(items.ReadNumber());
        text = items.ReadString();
      });
      ASSERT_EQ(described.status, 0) << name;
      EXPECT_FALSE(text.empty()) << name;
      const std::string relative = "tanks/tank" + std::to_string(tank) + std::to_string(facing) + ".PIC";
      const std::vector<unsigned char> picture = ReadGameFile(GRAVLOK_GAME_DIR, relative);
      EXPECT_LE(picture.size(), 4 * static_cast<std::size_t>(size[1] * size[2])) << name;
      ASSERT_GE(picture.size(), 11u) << name;
      // The width is stored as 160, eight for each of the 20 pixels, and the height as plain 20.
      // With the seven-byte header, these four bytes and 20 by 20 one-byte pixels the file comes
      // to 411 bytes.
      EXPECT_EQ(picture[7] | picture[8] << 8, 20 * 8) << name;
      EXPECT_EQ(picture[9] | picture[10] << 8, 20) << name;
      EXPECT_EQ(picture.size(), 7u + 4 + 400) << name;
    }
  }
}

TEST(GameData, TankPicturesLoadDistinctAndKeepOutOfTheMarkerColours) {
  std::set<std::vector<std::int16_t>> seen;
  for (int tank = 1; tank <= 6; ++tank) {
    for (int facing = 1; facing <= 4; ++facing) {
      ASSERT_EQ(InGameDir([&] {
                  // Clearing the state before each load keeps pixels of the previous picture from
                  // filling in for ones this load failed to set.
                  game = GameState{};
                  LoadTankPicture(tank, facing, 1, 1);
                }).status,
                0);
      std::vector<std::int16_t> pixels;
      int visible = 0;
      for (int i = 1; i <= 20; ++i) {
        for (int j = 1; j <= 20; ++j) {
          const int c = game.TankImages[1][1][i][j];
          pixels.push_back(static_cast<std::int16_t>(c));
          visible += c != 0;
          EXPECT_FALSE(c >= 1 && c <= 15) << tank << facing;
        }
      }
      EXPECT_GT(visible, 150) << tank << facing;
      // The set refuses a picture it already holds, so all 24 combinations of tank and facing must
      // differ pairwise. A file copied under a second name is caught here.
      EXPECT_TRUE(seen.insert(pixels).second) << "tank " << tank << " facing " << facing << " repeats a picture";
    }
  }
}

TEST(GameData, EachSpecialIconHas1836ValuesAndDrawsOnTheSelectionScreen) {
  for (int n = 1; n <= 3; ++n) {
    const std::vector<double> values = Numbers("tanks\\chswpn" + std::to_string(n) + ".arr");
    EXPECT_EQ(values.size(), 51u * 36u) << n;
    for (double value : values) EXPECT_TRUE(value >= 0 && value <= 255 && !(value >= 1 && value <= 15)) << n;
  }
  // The bare screen is kept as a reference, so that a pixel counts as drawn only where the icons
  // changed it.
  const Surface bare = LoadedScreen("choostnk");
  ASSERT_EQ(InGameDir([] {
              game = GameState{};
              LoadScreen("choostnk", game.WorkPage, 0);
              DrawSpecialIcons();
            }).status,
            0);
  for (int left : {28, 135, 241}) {
    for (int top : {1, 164}) {
      int changed = 0;
      for (int y = top; y < top + 35; ++y) {
        for (int x = left; x <= left + 50; ++x) changed += game.WorkPage[y * 320 + x] != bare[y * 320 + x];
      }
      // The window is 51 columns by 35 rows, 1785 pixels, and at least 893 of them must differ
      // from the bare screen. Icon pixels that happen to match the background are why the check
      // does not ask for all of them.
      EXPECT_GT(changed, 51 * 35 / 2) << left << "," << top;
    }
  }
}

TEST(GameData, SetupHoldsTheDefaultKeysAndAFriendlyFirstMatch) {
  std::vector<std::string> items;
  const GameRun listed = InGameDir([&] {
    TextItems file("setup.dat");
    while (true) items.push_back(file.ReadString());
  });
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(items.size(), 22u);
  const std::vector<unsigned char> bytes = ReadGameFile(GRAVLOK_GAME_DIR, "setup.dat");
  const std::string text(bytes.begin(), bytes.end());
  int lines = 0;
  // The search resumes two characters on, behind the pair just found, so each line end counts
  // once. The 22 items share 19 lines, and the last line must be closed as well or the count would
  // miss it.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 19);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  ASSERT_EQ(InGameDir([] {
              game = GameState{};
              ReadSettings();
            }).status,
            0);
  // The sixteen key characters and six numbers together match the 22 items counted above.
  EXPECT_EQ(Stored(), (Settings{"adwsqrez46825-+0", {3, 2, 50, 50, 5, 5}}));
}

TEST(GamePalettes, SixteenToThirtyOneRiseFromDarkToBrightInEveryPalette) {
  for (const std::string& name : kPalettes) {
    const auto table = LoadedPalette(name);
    for (int c = 17; c <= 31; ++c) {
      // Brightness is taken as the plain sum of the three components. Each colour must be strictly
      // brighter than the one before, so two equal steps fail as well.
      const int before = table[1][c - 1] + table[2][c - 1] + table[3][c - 1];
      EXPECT_LT(before, table[1][c] + table[2][c] + table[3][c]) << name << " " << c;
    }
  }
}

TEST(GamePalettes, SpritesEffectsAndTanksLookTheSameOnEveryBattlefield) {
  std::set<int> shared;
  for (int c = 15; c <= 44; ++c) shared.insert(c);
  for (int c = 52; c <= 55; ++c) shared.insert(c);
  for (int tank = 1; tank <= 6; ++tank) {
    for (int facing = 1; facing <= 4; ++facing) {
      InGameDir([&] { LoadTankPicture(tank, facing, 1, 1); });
      for (int i = 1; i <= 20; ++i) {
        for (int j = 1; j <= 20; ++j) shared.insert(game.TankImages[1][1][i][j]);
      }
    }
  }
  // Colour 0 is the background of the tank pictures, not part of the tank, so battlefields may
  // differ in it. The tank colours are already gathered in the set at this point, before
  // LoadedPalette clears game.
  shared.erase(0);
  const auto standard = LoadedPalette("standard");
  for (const std::string& name : kMapPalettes) {
    const auto map = LoadedPalette(name);
    for (int c : shared) {
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(map[k][c], standard[k][c]) << name << " colour " << c;
    }
  }
}

TEST(GamePalettes, ThePauseLeavesEveryBattlefieldAsItWas) {
  // the pause letters with shift 155, which writes its ramp into 187..250, and applies the table after
  for (const std::string& name : kMapPalettes) {
    const auto map = LoadedPalette(name);
    // Shift 155 moves glyph values 32 to 95 onto entries 187 to 250. The ramp written there has
    // red i, green i / 2 and blue 0, so entry 250 holds 63, 31, 0. A map palette that already
    // holds these levels does not change when the table is applied.
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(map[1][187 + i], i) << name;
      EXPECT_EQ(map[2][187 + i], i / 2) << name;
      EXPECT_EQ(map[3][187 + i], 0) << name;
    }
  }
}

TEST(GamePictures, MenuMarkerAndOptionValuesNeverCoverALabel) {
  // The marker is four cells wide, but its two spaces draw nothing, so from column 10 only columns
  // 12 and 13 get ink.
  const std::string marker = "  \xAF>";
  std::vector<std::string> digits;
  for (int d = 0; d < 10; ++d) digits.push_back(std::string(1, static_cast<char>('0' + d)));
  std::vector<std::string> anyCharacter;
  for (int code = 0; code < 256; ++code) anyCharacter.push_back(std::string(1, static_cast<char>(code)));
  const std::vector<std::string> actions = {"Left", "Right", "Up", "Down", "Shoot", "Select 1", "Select 2", "Special"};

  struct Drawn {
    std::string picture;
    std::vector<std::string> texts;
    std::vector<std::pair<float, float>> cells;
  };
  // Each row draws all its texts at all its cells, so the footprint covers every value that can
  // appear there. Digits at columns 25 and 26, for example, stand for any two-digit number without
  // listing them.
  const std::vector<Drawn> drawn = {
      {"menuscn", {marker}, {{10, 8}, {10, 9}, {10, 10}, {10, 11}}},
      {"optsscn1", {marker}, {{6, 7}, {6, 8}, {6, 9}, {6, 10}, {6, 11}, {6, 12}}},
      {"optsscn1", digits, {{25, 7}, {26, 7}, {25, 8}, {26, 8}, {25, 9}, {26, 9}, {25, 10}, {26, 10}}},
      {"optsscn2", {marker}, {{6, 7}, {6, 8}, {6, 9}, {6, 10}, {6, 11}, {6, 12}}},
      {"optsscn2", actions, {{14, 7}, {14, 8}}},
      {"optsscn2", anyCharacter, {{24, 7}, {24, 8}, {24, 9}, {24, 10}, {25, 10}, {24, 11}}},
      {"optsscn2", {"Off"}, {{24, 11}}},
  };
  for (const Drawn& d : drawn) {
    EXPECT_EQ(LetteringUnder(LoadedScreen(d.picture), Footprint(d.texts, d.cells)), 0) << d.picture << " " << d.texts[0];
  }
}

TEST(GamePictures, EachMenuAndOptionsLineHasItsLabelRightOfTheMarker) {
  const Surface menu = LoadedScreen("menuscn");
  for (int row = 8; row <= 11; ++row) {
    // The four-character marker starts at column 10, so the label's area starts at column 14, x =
    // 126. Text row 8 covers y 89 to 99. On the options pages the marker starts at column 6, which
    // puts the labels from x = 90.
    EXPECT_GT(LetteringIn(menu, 9 * 14, 11 * row + 1, 319, 11 * row + 11), 20) << "menu line " << row - 7;
  }
  for (const std::string& page : {std::string("optsscn1"), std::string("optsscn2")}) {
    const Surface options = LoadedScreen(page);
    for (int row = 7; row <= 12; ++row) {
      EXPECT_GT(LetteringIn(options, 9 * 10, 11 * row + 1, 319, 11 * row + 11), 10) << page << " line " << row - 6;
    }
  }
}

TEST(GamePictures, MenuFamilyBackgroundsLeaveRoomForTheStars) {
  // stars show only over colours below their own (0..30)
  for (const std::string& name : kMenuPictures) {
    const Surface picture = LoadedScreen(name);
    int low = 0;
    for (int i = 0; i < kScreenImageLength; ++i) low += picture[i] < 31;
    EXPECT_GT(low, kScreenImageLength / 3) << name;
  }
}

TEST(GamePictures, SelectionMarkersCoverNoLabel) {
  const int xs[] = {15, 129, 244};
  const int ys[] = {70, 110, 90, 130};
  const Surface picture = LoadedScreen("choostnk");
  for (int x : xs) {
    // Tests a square of 11 by 11 pixels centred on each of the twelve marker positions.
    for (int y : ys) EXPECT_EQ(LetteringIn(picture, x - 5, y - 5, x + 5, y + 5), 0) << x << "," << y;
  }
}

TEST(GamePictures, BattlefieldsStartWithFullBarsAndAFieldApartFromTanksAndShots) {
  std::set<int> reserved;
  for (int c = 15; c <= 55; ++c) reserved.insert(c);
  // These are the ten-colour ranges of six tanks, 96 + 10 * (tank - 1) onwards, so tank 6 ends at
  // 155.
  for (int c = 96; c <= 155; ++c) reserved.insert(c);
  for (const std::string& map : kMapPalettes) {
    const Surface picture = LoadedScreen(map);
    for (int y = 99; y <= 199; ++y) {
      // An assertion stops at the first empty pixel; an expectation would report thousands for one
      // bad picture.
      for (int x = 1; x <= 20; ++x) ASSERT_NE(picture[y * 320 + x], 0) << map << " bar 1 at " << x << "," << y;
      for (int x = 300; x <= 319; ++x) {
        if (y == 199 && x == 319) continue;  // the one pixel a screen file does not hold
        ASSERT_NE(picture[y * 320 + x], 0) << map << " bar 2 at " << x << "," << y;
      }
    }
    for (int y = 1; y <= 199; ++y) {
      for (int x = 21; x <= 299; ++x) {
        ASSERT_EQ(reserved.count(picture[y * 320 + x]), 0u) << map << " field at " << x << "," << y;
      }
    }
  }
}

// Pixels of tank t's ten colours (t = 1 red, 2 blue) in a part of a picture.
int TankColourPixels(const Surface& picture, int tank, int x0, int x1) {
  // Tank 1 has colours 96 to 105 and tank 2 has 106 to 115. The column bounds are inclusive, and
  // the full height of the picture is searched.
  const int first = 96 + 10 * (tank - 1);
  int count = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = x0; x <= x1; ++x) count += picture[y * kScreenWidth + x] >= first && picture[y * kScreenWidth + x] < first + 10;
  }
  return count;
}

TEST(GamePictures, PlayerOneIsBlueOnTheLeftAndPlayerTwoRedOnTheRightEverywhere) {
  // The selection markers are blue for player 1 and red for player 2; the rest follows.
  for (const std::string& name : kMapPalettes) {
    const auto map = LoadedPalette(name);
    // Component 3 is blue and component 1 red. The margin of 20 levels out of 63 keeps a nearly
    // grey gauge from passing.
    EXPECT_GT(map[3][40], map[1][40] + 20) << name << ": player 1's gauge is blue";
    EXPECT_GT(map[1][55], map[3][55] + 20) << name << ": player 2's gauge is red";
  }
  for (const char* name : {"introscn", "menuscn"}) {
    const Surface picture = LoadedScreen(name);
    EXPECT_GT(TankColourPixels(picture, 2, 0, 159), 100) << name << ": the blue tank on the left";
    // Demanding none of the other tank's colours in this half catches a tank that reaches across
    // the middle, which the count above would not.
    EXPECT_EQ(TankColourPixels(picture, 1, 0, 159), 0) << name;
    EXPECT_GT(TankColourPixels(picture, 1, 160, 319), 100) << name << ": the red tank on the right";
    EXPECT_EQ(TankColourPixels(picture, 2, 160, 319), 0) << name;
  }
  EXPECT_GT(TankColourPixels(LoadedScreen("shootscn"), 2, 0, 319), 100) << "the blue tank fires";
}

TEST(GamePictures, TheSpecialBoxStandsOutFromTheIconFrames) {
  // The game outlines the chosen icon in colour 40 at columns 28, 135, 241 .. +50, rows 2..37 and 164..199.
  const auto standard = LoadedPalette("standard");
  const Surface picture = LoadedScreen("choostnk");
  for (int left : {28, 135, 241}) {
    for (int y : {2, 20, 37, 164, 180, 198}) {
      for (int x : {left, left + 50}) {
        const int under = picture[y * kScreenWidth + x];
        int distance = 0;
        // The distance adds the level differences of the three components, at most 189. Comparing
        // levels and not colour numbers matters, because two different numbers can look alike.
        for (int k = 1; k <= 3; ++k) distance += std::abs(standard[k][40] - standard[k][under]);
        EXPECT_GT(distance, 60) << "colour " << under << " at " << x << "," << y;
      }
    }
  }
}

TEST(GamePictures, OnlyTheLastAboutPageHasNoWayRight) {
  for (int page = 1; page <= 8; ++page) {
    const Surface picture = LoadedScreen("about" + std::to_string(page));
    // The same corner is searched on all eight pages, so lettering from other text that strays
    // into it would fail the last page.
    const int footer = LetteringIn(picture, 240, 178, 318, 190);
    if (page < 8) EXPECT_GT(footer, 0) << "page " << page << " shows Right >";
    else EXPECT_EQ(footer, 0) << "the last page";
  }
}
