#include "frame/item_reader.h"

#include <charconv>
#include <locale>
#include <optional>
#include <sstream>
#include <utility>

#include "frame/fatal_error.h"
#include "frame/numbers.h"
#include "platform/platform.h"

namespace {

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(std::uint8_t c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with an optional fraction, an optional exponent; nothing else.
bool IsDecimalText(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

// Decimal text of at most 15 digits and no fraction, read without a stream (the
// files are nearly all such numbers); every one of them is exact as a double.
std::optional<double> ShortWholeNumber(const std::string& text) {
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  if (last - first > 15) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return static_cast<double>(value);
}

}  // namespace

TextItems::TextItems(const std::string& dosPath) : path_(dosPath) {
  bytes_ = ReadFileOrFail(dosPath, kMaxTextFileBytes);
}

bool TextItems::SkipToItem() {
  while (pos_ < bytes_.size() && (IsBlank(bytes_[pos_]) || IsLineEnd(bytes_[pos_]))) ++pos_;
  return pos_ < bytes_.size();
}

void TextItems::SkipSeparator() {
  while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
  if (pos_ >= bytes_.size()) return;
  if (bytes_[pos_] == ',' || bytes_[pos_] == '\n') {
    ++pos_;
  } else if (bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  }
}

double TextItems::ReadNumber() {
  if (!SkipToItem()) FatalError(kInputPastEnd, path_);
  std::string text;
  while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsBlank(bytes_[pos_]) && !IsLineEnd(bytes_[pos_])) {
    text.push_back(static_cast<char>(bytes_[pos_++]));
  }
  SkipSeparator();
  // Data files are ours: text that is not a number is a broken file, not a zero.
  if (!IsDecimalText(text)) FatalError(kIllegalFunctionCall, path_);
  if (std::optional<double> whole = ShortWholeNumber(text)) return *whole;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // Text beyond the double range reads as the largest value, which no integer store accepts.
  return value;
}

std::int16_t TextItems::ReadInteger() {
  double value = ReadNumber();
  // An integer store rounds halves to even; what falls outside 16 bits cannot be stored.
  if (!(value >= -32768.5 && value <= 32767.5)) FatalError(kIllegalFunctionCall, path_);
  long rounded = RoundHalfEven(value);
  if (rounded < -32768 || rounded > 32767) FatalError(kIllegalFunctionCall, path_);
  return static_cast<std::int16_t>(rounded);
}

std::string TextItems::ReadString() {
  if (!SkipToItem()) FatalError(kInputPastEnd, path_);
  std::string text;
  if (bytes_[pos_] == '"') {
    ++pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '"') text.push_back(static_cast<char>(bytes_[pos_++]));
    if (pos_ < bytes_.size()) ++pos_;
  } else {
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) {
      text.push_back(static_cast<char>(bytes_[pos_++]));
    }
    while (!text.empty() && IsBlank(static_cast<std::uint8_t>(text.back()))) text.pop_back();
  }
  SkipSeparator();
  return text;
}
