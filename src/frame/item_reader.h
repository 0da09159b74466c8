#pragma once
// Numeric text files (palettes, glyphs, icons, tank descriptions, setup.dat)
// are read item by item: commas, blanks and line ends all separate items.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TextItems {
 public:
  // Opens the file: "File not found" when it is missing.
  explicit TextItems(const std::string& dosPath);

  // The next item as a number; "Input past end of file" when none is left.
  double ReadNumber();
  // The next item as an integer (decimal text to a 16-bit signed integer).
  std::int16_t ReadInteger();
  // The next item as a string: a leading double quote runs to the next one.
  std::string ReadString();

 private:
  // Skips blanks and line ends; false at the end of the file.
  bool SkipToItem();
  // Skips blanks and the one comma or line end that closes an item.
  void SkipSeparator();
  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};
