/*
 * Paints the eight help pages of the game as pictures. The page texts sit in one fixed table, and
 * AboutPicture picks a page from it, draws backdrop and panel, and letters the lines over them.
 * Small markers in the text switch the ink to a player's colour and take up no room on the line.
 * The last page also gets a row of tanks, and every page ends with a footer for turning pages.
 */
#include <array>
#include <string>
#include <vector>

#include "game_palettes.h"
#include "pictures.h"

namespace {

// The lines are lettered 11 pixels apart from y 32 with no wrapping or clipping here, so the text
// itself must fit the panel: a twelfth line starts at 153, and the footer stands at 178.
struct AboutPage {
  const char* heading;
  std::vector<const char*> lines;
};

// The table is built on the first call and shared afterwards. Its size of 8 is repeated in
// AboutPicture, in the page number, the tank row and the "Right >" test, so adding a page means
// changing those too.
const std::array<AboutPage, 8>& AboutPages() {
  static const std::array<AboutPage, 8> pages{{
      {"THE GOAL",
       {"Gravlok is a tank duel for two",
        "players at one keyboard.",
        "",
        "Drive your tank about the field,",
        "pick a weapon and fire at the other",
        "tank. Every hit shortens its health",
        "bar at the side of the field.",
        "The tank whose health runs out",
        "loses the match.",
        "",
        "Alone? Fight the computer: it drives",
        "the left tank and you the right."}},
      {"THE KEYS",
       {"           {Player 1}   [Player 2]",
        "Left          {A}          [4]",
        "Right         {D}          [6]",
        "Up            {W}          [8]",
        "Down          {S}          [2]",
        "Shoot         {Q}          [5]",
        "Weapon back   {R}          [-]",
        "Weapon next   {E}          [+]",
        "Special       {Z}          [0]",
        "",
        "[Player 2] may steer with the arrows.",
        "P pauses the match, Esc gives up."}},
      {"WEAPONS",
       {"The two weapon keys step through",
        "seven weapons. The bar high beside",
        "the field, {blue for Player 1} and",
        "[red for Player 2], shows which one",
        "is ready: one step per weapon.",
        "",
        "1 Straight  a fast, sharp shot",
        "2 Spread    three shots fanning out",
        "3 Heavy     slow, but it hurts",
        "4 Homing    steers after the enemy",
        "            but fizzles far from",
        "            its own tank"}},
      {"MORE WEAPONS",
       {"5 Orbiter   circles round your own",
        "            tank and guards it",
        "6 Mine      slides a short way,",
        "            stops and hides, and",
        "            hits hardest of all",
        "7 Teleport  jumps your tank to a",
        "            random place",
        "",
        "Each tank has 22 shots in the air",
        "at most: a new one replaces the",
        "oldest."}},
      {"SPECIALS",
       {"Before each match both players pick",
        "a special under their tanks. The",
        "Special key fires it; the marks",
        "beside your health bar count the",
        "specials you have left.",
        "",
        "Beam      a jagged ray down your",
        "          lane, straight away",
        "Cluster   a shell that bursts into",
        "          eight shots",
        "Reversal  turns every enemy shot",
        "          round the way it came"}},
      {"FINISHING MOVE",
       {"Save your specials for the end!",
        "",
        "Used no special yet this match?",
        "When the enemy is down to a tenth",
        "of its health or less and stands",
        "in the lane ahead of your gun,",
        "press Special: a blast sweeps the",
        "lane and ends the match at once.",
        "",
        "         BLASTER FINISH!",
        "",
        "Win without a scratch: PERFECT!"}},
      {"OPTIONS",
       {"Page 1: health of each tank, 5 to",
        "95, and its speed, the step it",
        "drives per key press.",
        "Page 2: both players' keys, the",
        "battlefield (1 to 4, 0 random),",
        "specials per match (0 to 24) and",
        "the computer opponent.",
        "Computer: Off, or level 1 (gentle)",
        "up to 6 (it dodges and hunts);",
        "a new game starts at level 2.",
        "It plays {Player 1}, you [Player 2].",
        "Your settings are kept on Quit."}},
      {"CREDITS",
       {"            G R A V L O K",
        "",
        "A duel of two tanks, made by",
        "the Gravlok team:",
        "Design        the Gravlok team",
        "Code          the Gravlok team",
        "Pictures      the Gravlok team",
        "Sound         the Gravlok team",
        "",
        "       Thanks for playing!"}},
  }};
  return pages;
}

// Shadow and lower values pass unchanged; brighter ones are squeezed into the player's ramp by
// integer arithmetic: 62 gives ramp + 5, 80 gives ramp + 10 and 95 gives ramp + 15. The ramp is
// captured by value, so the returned paint can outlive this call.
Paint PlayerInk(int ramp) {
  return [ramp](int value) { return value <= kShadow ? value : ramp + 5 + (value - 62) * 10 / 33; };
}

// A line in which {...} is lettered in player 1's blue and [...] in player 2's red.
void LetterLine(Canvas& canvas, const ArtKit& art, const std::string& line, int x, int y) {
  const Paint blue = PlayerInk(colour::kBlueInk);
  const Paint red = PlayerInk(colour::kRedInk);
  // Null means the ordinary text ramp. Either closing mark returns to it, so coloured stretches
  // cannot be nested.
  const Paint* paint = nullptr;
  // Counts lettered characters only, which keeps the key table aligned: in "Left          {A}" the
  // A is column 14, and with x at 9 it lands at 121.
  int column = 0;
  for (char c : line) {
    if (c == '{' || c == '[') {
      paint = c == '{' ? &blue : &red;
    } else if (c == '}' || c == ']') {
      paint = nullptr;
    } else {
      Letter(canvas, art.glyphs, std::string(1, c), x + 8 * column++, y, paint ? *paint : Paint(TextRampPaint), 8);
    }
  }
}

}  // namespace

Canvas AboutPicture(const ArtKit& art, int page) {
  // Pages count from 1 and the index is not checked, so page must be 1 to 8.
  const AboutPage& about = AboutPages()[page - 1];
  Canvas canvas;
  // Backdrop, panel and text go down in this order because each is drawn over the one before.
  MenuBackdrop(canvas, art, about.heading);
  MenuPanel(canvas, 6, 28, kWidth - 7, 170);
  int y = 32;
  for (const char* line : about.lines) {
    LetterLine(canvas, art, line, 9, y);
    y += 11;
  }
  // The credits have ten lines, the last starting at y 131, which leaves room for the six tanks at
  // 146. They stand 42 pixels apart, from x 45 to 255.
  if (page == 8) {
    for (int t = 0; t < 6; ++t) DrawTankPicture(canvas, art.tanks[t].facings[3], 45 + 42 * t, 146);
  }
  // There is no page before the first, so its footer leads back to the menu; likewise the last
  // page has no "Right >".
  const std::string back = page == 1 ? "< Menu" : "< Left";
  const std::string number = std::to_string(page) + "/8";
  Letter(canvas, art.glyphs, back, 10, 178, TextRampPaint, 8);
  Letter(canvas, art.glyphs, number, (kWidth - TextWidth(number, 8)) / 2, 178, TextRampPaint, 8);
  if (page < 8) Letter(canvas, art.glyphs, "Right >", kWidth - 12 - TextWidth("Right >", 8), 178, TextRampPaint, 8);
  return canvas;
}
