/*
 * Reads the pixel art text line by line into blocks, and finds a block again by kind and number. A
 * header opens a block, and the rows and colour directives after it go to the newest one.
 * Malformed input ends the tool with status 1.
 */
#include "art_source.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

void ToolFailure(const std::string& message) {
  std::cerr << "make-game-data: " << message << "\n";
  std::exit(1);
}

std::vector<ArtBlock> ReadArt(const std::string& path) {
  std::ifstream in(path);
  if (!in) ToolFailure("cannot read " + path);
  std::vector<ArtBlock> blocks;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // A blank is what tells headers and directives from pixel rows, so a row must not contain one,
    // nor start with ';'.
    if (line.find(' ') == std::string::npos) {
      if (blocks.empty()) ToolFailure(path + ": pixel row before any header");
      blocks.back().rows.push_back(line);
      continue;
    }
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "colour") {
      if (blocks.empty()) ToolFailure(path + ": directive before any header");
      blocks.back().directives.push_back(line);
      continue;
    }
    ArtBlock block;
    block.kind = kind;
    if (!(words >> block.number)) ToolFailure(path + ": header without a number: " + line);
    // The name keeps its inner blanks, and stays empty when the header ends after the number.
    std::getline(words >> std::ws, block.name);
    blocks.push_back(block);
  }
  return blocks;
}

// The result refers into blocks, so it is valid only while that vector lives unchanged. Of
// duplicates, the first wins.
const ArtBlock& FindArt(const std::vector<ArtBlock>& blocks, const std::string& kind, int number) {
  for (const ArtBlock& block : blocks) {
    if (block.kind == kind && block.number == number) return block;
  }
  ToolFailure("no art for " + kind + " " + std::to_string(number));
}
