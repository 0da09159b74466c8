#pragma once
// Numeric text files (palettes, glyphs, icons, tank descriptions, setup.dat)
// are read item by item: commas, blanks and line ends all separate items.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's numeric text files are a few kilobytes; the largest, an icon of
// 1,836 values, would need more than 500 bytes of blanks around every value
// to pass this.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{1} << 20;

class TextItems {
 public:
  // Opens the file: "File not found" when it is missing, "Illegal function
  // call" when it is larger than kMaxTextFileBytes.
  explicit TextItems(const std::string& dosPath);

  // The next item as a number; "Input past end of file" when none is left,
  // "Illegal function call" when it is not decimal text.
  double ReadNumber();
  // The next item as a 16-bit signed integer, rounded halves to even;
  // "Illegal function call" when it does not fit.
  std::int16_t ReadInteger();
  // The next item as a string: a leading double quote runs to the next one,
  // keeping commas and line ends; otherwise it runs to a comma or line end.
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
