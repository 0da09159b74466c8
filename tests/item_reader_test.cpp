/*
 * Checks how TextItems reads numbers, integers and strings from a text file. WithItems writes the
 * content to items.dat in a game directory and runs the body headless; the body hands what it read
 * out through captured variables. A reading error ends the run, so it is judged from outside by
 * the exit status and the fatal lines of the trace.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/item_reader.h"
#include "support/game_fixture.h"

namespace {

using namespace std::string_literals;

// Runs body in a game directory whose "items.dat" holds content.
GameRun WithItems(const std::string& content, const std::function<void()>& body) {
  platform::headless::Options options;
  options.dir = MakeGameDir();
  WriteGameFile(options.dir, "items.dat", content);
  return RunHeadless(options, body);
}

std::vector<std::string> Fatal(const GameRun& run) { return TraceEvents(run.trace, "fatal"); }

TEST(TextItems, NumbersAreSeparatedByCommasBlanksAndLineEndsAlike) {
  std::vector<double> values;
  GameRun run = WithItems("12 -3,+4\r\n2.5\n  .5,1e2 , -1.5E-1\r\n\r\n7", [&] {
    TextItems items("items.dat");
    for (int i = 0; i < 8; ++i) values.push_back(items.ReadNumber());
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(values, (std::vector<double>{12, -3, 4, 2.5, 0.5, 100, -0.15, 7}));
}

TEST(TextItems, IntegersTakeTheValueAsWrittenAndRoundHalvesToEven) {
  std::vector<int> values;
  WithItems("-32768,32767,0,2.5,3.5,-2.5,1e3", [&] {
    TextItems items("items.dat");
    for (int i = 0; i < 7; ++i) values.push_back(items.ReadInteger());
  });
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  EXPECT_EQ(values, (std::vector<int>{-32768, 32767, 0, 2, 4, -2, 1000}));
}

TEST(TextItems, BadNumbersAndIntegersOutOfRangeAreIllegalFunctionCalls) {
  const struct {
    std::string text;
    // Picks ReadInteger over ReadNumber. 32768 is well formed as a number but is refused as an
    // integer, being one above the largest 16-bit value.
    bool integer;
  } cases[] = {
      {"32768", true}, {"-32769", true}, {"1e10", true}, {"1e999", true}, {"abc", false},
      {"12x", false},  {"\"5\"", false}, {"-", false},   {"1e", false},   {"0x10", false},
  };
  for (const auto& c : cases) {
    GameRun run = WithItems(c.text + "\r\n", [&] {
      TextItems items("items.dat");
      if (c.integer) items.ReadInteger();
      else items.ReadNumber();
    });
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_EQ(Fatal(run), (std::vector<std::string>{"Illegal function call: items.dat"})) << c.text;
  }
}

TEST(TextItems, StringsKeepEverythingBetweenQuotesAndTrimUnquotedItems) {
  std::vector<std::string> values;
  // The s suffix keeps the zero byte inside the first string, which would end a plain literal.
  WithItems("\"a,b\r\n\0c\"  ,  plain words  ,\"\"\r\n\"\r\"\r\nlast"s, [&] {
    TextItems items("items.dat");
    for (int i = 0; i < 5; ++i) values.push_back(items.ReadString());
  });
  EXPECT_EQ(values, (std::vector<std::string>{"a,b\r\n\0c"s, "plain words", "", "\r", "last"}));
}

TEST(TextItems, AFileWithNoItemLeftEndsInputPastEnd) {
  int read = 0;
  GameRun run = WithItems("1,2 \r\n  \r\n", [&] {
    TextItems items("items.dat");
    items.ReadInteger();
    items.ReadInteger();
    read = 2;
    items.ReadString();
    read = 3;
  });
  // Still 2, so the third read did not return. The blanks and line ends that remain count as no
  // item.
  EXPECT_EQ(read, 2);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Fatal(run), (std::vector<std::string>{"Input past end of file: items.dat"}));
}

TEST(TextItems, AMissingFileIsFileNotFoundNamingIt) {
  GameRun run = WithItems("", [] { TextItems items("data\\nothere.pal"); });
  EXPECT_EQ(run.status, 1);
  // The trace names the path with a slash, while the message keeps the backslash as the caller
  // wrote it.
  EXPECT_EQ(TraceEvents(run.trace, "read"), (std::vector<std::string>{"data/nothere.pal"}));
  EXPECT_EQ(Fatal(run), (std::vector<std::string>{"File not found: data\\nothere.pal"}));
}

}  // namespace
