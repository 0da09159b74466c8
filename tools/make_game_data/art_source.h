#pragma once
// Reads the hand-made pixel art: blocks that start with a header line
// ("glyph 65 A", "tank 1 Ranger", "icon 2 Cluster") followed by pixel rows.
// Lines with a blank in them are headers or directives, ';' starts a comment.

#include <string>
#include <vector>

struct ArtBlock {
  std::string kind;                     // first word of the header
  int number = 0;                       // second word
  std::string name;                     // the rest of the header
  std::vector<std::string> directives;  // other lines with blanks, e.g. "colour a 44"
  std::vector<std::string> rows;        // pixel rows, one character per pixel
};

std::vector<ArtBlock> ReadArt(const std::string& path);

// The block of a kind and number; stops the tool when it is missing.
const ArtBlock& FindArt(const std::vector<ArtBlock>& blocks, const std::string& kind, int number);

// Stops the tool with a message.
[[noreturn]] void ToolFailure(const std::string& message);
