// make-game-data: writes every file the game reads into the game directory.
//   make-game-data --out DIR [--preview DIR] [--icons DIR] [--windows-icon FILE]

#include <cstdio>
#include <filesystem>
#include <string>

#include "art_source.h"
#include "desktop_icons.h"
#include "game_palettes.h"
#include "output.h"
#include "pictures.h"
#include "scene_previews.h"

namespace {

// Holds for 0 to 99, where each half is a single digit: 7 gives "07" and 42 gives "42".
std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

// Pads 0 to 999 with zeros, so 7 becomes "007" and 255 splits into "2" and "55".
std::string ThreeDigits(int n) { return std::to_string(n / 100) + TwoDigits(n % 100); }

std::string SetupText() {
  // The first eight characters are player 1's keys and the last eight player 2's; each goes in
  // quotes on a line of its own, in this order.
  const std::string bindings = "adwsqrez46825-+0";
  std::string text;
  for (char key : bindings) text += std::string("\"") + key + "\"\r\n";
  // specials per match and computer level, then health and step of both tanks
  text += "3,2\r\n50,50\r\n5,5\r\n";
  return text;
}

struct Picture {
  std::string name;
  Canvas canvas;
  Palette palette;  // as the game shows the picture
};

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string preview;
  std::string icons;
  std::string windowsIcon;
  // Options come in pairs, so the loop stops where no value can follow. With a lone --out nothing
  // is read, out stays empty and the usage message follows.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--out") out = argv[i + 1];
    else if (option == "--preview") preview = argv[i + 1];
    else if (option == "--icons") icons = argv[i + 1];
    else if (option == "--windows-icon") windowsIcon = argv[i + 1];
    else ToolFailure("unknown option " + option);
  }
  if (out.empty()) ToolFailure("usage: make-game-data --out DIR [--preview DIR] [--icons DIR] [--windows-icon FILE]");

  // One build of the art serves both the separate files below and the pictures composed from it,
  // so a tank or glyph is the same in both.
  ArtKit art{BuildGlyphs(GRAVLOK_ART_DIR), BuildTanks(GRAVLOK_ART_DIR), BuildIcons(GRAVLOK_ART_DIR)};

  WriteOut(out, "data/standard.pal", PaletteText(StandardPalette()));
  WriteOut(out, "data/introscn.pal", PaletteText(IntroPalette()));
  for (int map = 1; map <= 4; ++map) WriteOut(out, "data/map" + TwoDigits(map) + ".pal", PaletteText(MapPalette(map)));
  for (int code = 0; code < 256; ++code) {
    WriteOut(out, "textpics/" + ThreeDigits(code) + ".arr", GlyphFileText(art.glyphs[code]));
  }
  // File names count tanks from 1 but the vector counts from 0, while facings start at 1 in both:
  // tanks/tank23 holds art.tanks[1].facings[3]. The .tpc text is the same for all four facings of
  // a tank.
  for (int t = 1; t <= kTankCount; ++t) {
    for (int f = 1; f <= 4; ++f) {
      const std::string name = "tanks/tank" + std::to_string(t) + std::to_string(f);
      WriteOut(out, name + ".tpc", TankDescriptionText(t, art.tanks[t - 1]));
      WriteOut(out, name + ".PIC", TankPictureFile(art.tanks[t - 1].facings[f]));
    }
  }
  for (int n = 1; n <= 3; ++n) {
    WriteOut(out, "tanks/chswpn" + std::to_string(n) + ".arr", IconFileText(art.icons[n - 1]));
  }
  // The player's own settings outlive a rebuild; only a missing file gets the defaults.
  if (!std::filesystem::exists(std::filesystem::path(out) / "setup.dat")) WriteOut(out, "setup.dat", SetupText());

  // Each picture is kept with its palette for the preview; the .pcx is made from the canvas alone.
  std::vector<Picture> pictures;
  pictures.push_back({"introscn", IntroPicture(art), IntroPalette()});
  pictures.push_back({"shootscn", ShootPicture(art), IntroPalette()});
  pictures.push_back({"menuscn", MenuPicture(art), MenuPalette()});
  pictures.push_back({"optsscn1", OptionsPicture(art, 1), MenuPalette()});
  pictures.push_back({"optsscn2", OptionsPicture(art, 2), MenuPalette()});
  for (int page = 1; page <= 8; ++page) {
    pictures.push_back({"about" + std::to_string(page), AboutPicture(art, page), MenuPalette()});
  }
  pictures.push_back({"choostnk", SelectionPicture(art), StandardPalette()});
  for (int map = 1; map <= 4; ++map) {
    pictures.push_back({"map" + TwoDigits(map), BattlefieldPicture(art, map), MapPalette(map)});
  }
  for (const Picture& picture : pictures) {
    WriteOut(out, "pcx/" + picture.name + ".pcx", ScreenImageFile(picture.canvas));
    if (!preview.empty()) WritePreview(preview + "/" + picture.name + ".png", picture.canvas, picture.palette);
  }
  // Has to follow the writes above, because the scenes load their screens and tanks from the files
  // in out.
  if (!preview.empty()) WriteScenePreviews(out, preview);
  if (!icons.empty()) WriteDesktopIcons(icons, art.tanks[0]);
  if (!windowsIcon.empty()) WriteWindowsIcon(windowsIcon, art.tanks[0]);
  return 0;
}
