#pragma once
// The full-screen pictures of the game, composed by code from the art.

#include <vector>

#include "canvas.h"
#include "lettering.h"
#include "special_icons.h"
#include "tanks.h"

struct ArtKit {
  GlyphSet glyphs;
  std::vector<Tank> tanks;
  std::vector<Icon> icons;
};

Canvas IntroPicture(const ArtKit& art);
Canvas ShootPicture(const ArtKit& art);
Canvas MenuPicture(const ArtKit& art);
Canvas OptionsPicture(const ArtKit& art, int page);
Canvas AboutPicture(const ArtKit& art, int page);
Canvas SelectionPicture(const ArtKit& art);
Canvas BattlefieldPicture(const ArtKit& art, int map);

// The backdrop shared by the menu, options and about pictures: dark space for the
// star field, a frame and a heading.
void MenuBackdrop(Canvas& canvas, const ArtKit& art, const std::string& heading);
// A raised panel in the menu colours; the star field passes behind it.
void MenuPanel(Canvas& canvas, int x0, int y0, int x1, int y1);
