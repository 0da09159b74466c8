/*
 * Turns the drawn icon art into colour indices and those into the text of the icon files. The art
 * is read row by row but stored by column, the order in which IconFileText then writes it.
 */
#include "special_icons.h"

#include <map>
#include <sstream>

#include "art_source.h"

std::vector<Icon> BuildIcons(const std::string& artDir) {
  const std::vector<ArtBlock> art = ReadArt(artDir + "/icons.txt");
  std::vector<Icon> icons;
  for (int n = 1; n <= 3; ++n) {
    const ArtBlock& block = FindArt(art, "icon", n);
    // Each icon has its own legend, starting with '.' as transparent; a directive such as "colour
    // a 40" would map 'a' to 40.
    std::map<char, int> legend{{'.', 0}};
    for (const std::string& directive : block.directives) {
      std::istringstream words(directive);
      std::string keyword;
      char pixel = 0;
      int index = 0;
      if (!(words >> keyword >> pixel >> index)) ToolFailure("icon art: bad line: " + directive);
      legend[pixel] = index;
    }
    if (block.rows.size() != kIconHeight) ToolFailure("icon " + std::to_string(n) + " needs 36 rows");
    Icon icon{};
    for (int row = 0; row < kIconHeight; ++row) {
      // Checked before the pixels are read, since the loop below indexes all 51 columns without a
      // test.
      if (block.rows[row].size() != kIconWidth) ToolFailure("icon " + std::to_string(n) + " needs 51 columns");
      for (int column = 0; column < kIconWidth; ++column) {
        const auto found = legend.find(block.rows[row][column]);
        if (found == legend.end()) ToolFailure(std::string("icon art: no colour for ") + block.rows[row][column]);
        icon[column][row] = found->second;
      }
    }
    icons.push_back(icon);
  }
  return icons;
}

std::string IconFileText(const Icon& icon) {
  std::string text;
  for (const auto& column : icon) {
    for (int row = 0; row < kIconHeight; ++row) {
      text += std::to_string(column[row]);
      // Ends a line after row 35, so each line holds one column of 36 numbers.
      text += row + 1 < kIconHeight ? "," : "\r\n";
    }
  }
  return text;
}
