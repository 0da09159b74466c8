/*
 * Runs a host and a guest as separate processes over loopback and checks their exit status, error
 * text and traces, then tests the message decoding and the shared settings directly. A host is
 * started first because the guest needs the port it reports. In these tests, status 5 goes with a
 * connection that was refused or lost, and 6 with two games that got out of step. The process
 * tests use real time, so their bounds leave room for a slow machine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/common/key_script.h"
#include "platform/net/shared_setup.h"
#include "platform/net/wire.h"
#include "support/battle_setup.h"
#include "support/game_fixture.h"
#include "support/online_cases.h"
#include "support/online_pair.h"
#include "support/processes.h"

namespace {

// One byte of every battlefield changed, as a damaged or edited copy would be.
void ChangeTheMaps(const std::string& dir) {
  // All four maps are changed because the match draws one at random; whichever it is, the two
  // sides differ.
  for (const char* map : {"pcx/map01.pcx", "pcx/map02.pcx", "pcx/map03.pcx", "pcx/map04.pcx"}) {
    std::vector<unsigned char> bytes = ReadGameFile(dir, map);
    ASSERT_GT(bytes.size(), 2000u) << map;
    // The middle byte lies beyond the 128-byte PCX header, so the file still opens as a picture
    // and only its image data differs. Flipping one bit keeps the size the same.
    bytes[bytes.size() / 2] ^= 1;
    WriteGameFile(dir, map, std::string(bytes.begin(), bytes.end()));
  }
}

TEST(OnlinePlay, BothGamesPlayTheMergedScriptOverLoopback) {
  const std::vector<SessionCase> cases = OnlineSessionCases();
  std::vector<OnlineSide> hosts(cases.size()), guests(cases.size());
  // All sessions are started before the first is waited for, so they run side by side and the test
  // takes about as long as the slowest one.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    PrepareSides(cases[i], hosts[i], guests[i]);
    const int port = StartHost(hosts[i], cases[i].until);
    ASSERT_NE(port, 0) << cases[i].name;
    StartGuest(guests[i], port, cases[i].until);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Finish(guests[i], 60);
    Finish(hosts[i], 60);
    ExpectTheMergedScriptPlayed(cases[i], hosts[i], guests[i]);
  }
}

TEST(OnlinePlay, AKilledPeerEndsTheOtherWithStatusFiveWithinTwelveSeconds) {
  OnlineSide host, guest;
  MatchSides(host, guest, "--realtime");
  // The limit of 300 is far beyond what the test needs, so the host can only end early because its
  // peer is gone.
  const int port = StartHost(host, 300);
  ASSERT_NE(port, 0);
  StartGuest(guest, port, 300);
  // Killed once both play, so the host's stall is one in the match, not the wait at the start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The host's own message tells when play has begun. The deadline keeps a failed start from
  // hanging the test.
  while (FileText(host.dir + "/stderr.txt").find("Playing online") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(guest.pid, SIGKILL);
  // The clock starts after the kill, so the time spent connecting does not count toward the twelve
  // seconds.
  const auto killed = std::chrono::steady_clock::now();
  Finish(host, 20);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
  // The guest is already dead; this only collects it.
  Finish(guest, 1);
  EXPECT_EQ(host.status, 5) << host.errors;
  EXPECT_LT(seconds, 12.0);
  // The stall's own line, not the wait for the guest at the start.
  EXPECT_NE(host.errors.find("Waiting for the other player\n"), std::string::npos) << host.errors;
  EXPECT_NE(host.errors.find("The other player left"), std::string::npos) << host.errors;
}

// A port that is ours but never answers: nobody hosts there, and nothing refuses either.
TEST(OnlinePlay, AGuestGivesUpAfterTenSecondsWhenNobodyHosts) {
  // The socket is bound but never read. While it holds the port, the system does not answer the
  // guest's packets with "port unreachable", so the guest has to run into its own time limit.
  const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port was left at 0, so bind picks a free one and getsockname reports which.
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);

  OnlineSide guest;
  guest.dir = TwoPlayerDir();
  const auto start = std::chrono::steady_clock::now();
  StartGuest(guest, port, 60);
  Finish(guest, 40);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(socket);
  const std::string where = "127.0.0.1 port " + std::to_string(port);
  EXPECT_EQ(guest.status, 5) << guest.errors;
  EXPECT_NE(guest.errors.find("Connecting to " + where + "\n"), std::string::npos) << guest.errors;
  EXPECT_NE(guest.errors.find("no game is hosted at " + where + "\n"), std::string::npos) << guest.errors;
  // The lower bound shows that the guest kept trying, the upper one that its own limit ended the
  // wait.
  EXPECT_GE(seconds, 10.0);
  EXPECT_LT(seconds, 20.0) << "the connection's own give-up comes after half a minute";
}

TEST(OnlinePlay, DifferentDataIsRefusedAtTheStart) {
  OnlineSide host, guest;
  host.dir = TwoPlayerDir();
  guest.dir = TwoPlayerDir();
  ChangeTheMaps(guest.dir);
  PlayOnline(host, guest, 30, 20);
  for (const OnlineSide* side : {&host, &guest}) {
    EXPECT_EQ(side->status, 5) << side->errors;
    EXPECT_NE(side->errors.find("data files differ"), std::string::npos) << side->errors;
    // An empty trace shows that neither game ran before the refusal.
    EXPECT_TRUE(side->trace.empty());
  }
}

TEST(OnlinePlay, ChangedDataOnOneSideEndsBothOutOfStepWithARecordingEach) {
  OnlineSide host, guest;
  // With the check at the start switched off, the difference can only be found during play.
  MatchSides(host, guest, "--no-data-check");
  ChangeTheMaps(guest.dir);
  PlayOnline(host, guest, 40, 30);
  EXPECT_EQ(host.status, 6) << host.errors;
  EXPECT_EQ(guest.status, 6) << guest.errors;
  // The battlefield is first on view when the match starts; the next picture check catches it.
  std::size_t firstField = 0;
  // Counts the trace lines before the battlefield's copy; without such a line the count reaches
  // the end, which the assertion below catches.
  for (const std::string& line : host.trace) {
    if (line.find(" copy pcx/map0") != std::string::npos) break;
    ++firstField;
  }
  ASSERT_LT(firstField, host.trace.size());
  long framesBefore = 0;
  for (std::size_t i = 0; i < firstField; ++i) framesBefore += TraceEvents({host.trace[i]}, "frame").size();
  // Pictures are compared every 35 frames. The integer division finds the first check after the
  // copy: both 70 and 100 frames before it give 105.
  const std::string expected = "Out of step at frame " + std::to_string((framesBefore / 35 + 1) * 35);
  EXPECT_NE(host.errors.find(expected), std::string::npos) << expected << "\n" << host.errors;
  EXPECT_NE(guest.errors.find(expected), std::string::npos) << expected << "\n" << guest.errors;
  for (const OnlineSide* side : {&host, &guest}) {
    EXPECT_NE(side->errors.find("The session is recorded in"), std::string::npos) << side->errors;
    EXPECT_FALSE(ReadGameFile(side->dir, "last-online.replay").empty());
  }
}

TEST(OnlineWire, MessagesOutOfShapeOrRangeAreRefused) {
  using namespace platform::net;
  Input input;
  input.horizon = 100;
  // The length is given because the key begins with a NUL, which would otherwise end the string at
  // once.
  input.keys = {{50, "a"}, {60, std::string("\0K", 2)}};
  // The valid message is decoded first, so the refusals below come from the one change made to
  // each copy.
  const Bytes good = Encode(input);
  Input decoded;
  ASSERT_TRUE(Decode(good, decoded));
  EXPECT_EQ(decoded.keys.size(), 2u);
  EXPECT_EQ(decoded.keys[1].key, std::string("\0K", 2));

  const auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  Bytes longer = good;
  longer.push_back(0);
  Bytes shorter(good.begin(), good.end() - 1);
  Input outOfOrder = input;
  outOfOrder.keys = {{60, "a"}, {50, "b"}};
  Input pastPromise = input;
  // The horizon promises that the keys up to 100 are complete, so a key at 150 contradicts it.
  pastPromise.keys = {{150, "a"}};
  Input badKey = input;
  // A NUL is accepted only as the first of two bytes, as in the good message.
  badKey.keys = {{50, std::string("\0", 1)}};
  Input tooMany = input;
  tooMany.keys.assign(kMaxKeysPerInput + 1, {50, "a"});
  const std::vector<std::pair<const char*, Bytes>> bad = {
      {"empty", {}},
      {"a byte more", longer},
      {"a byte less", shorter},
      {"another kind", with(0, static_cast<std::uint8_t>(Kind::Check))},
      {"a horizon beyond any time", with(8, 0xff)},
      {"keys out of order", Encode(outOfOrder)},
      {"a key past its promise", Encode(pastPromise)},
      {"NUL alone", Encode(badKey)},
      {"too many keys", Encode(tooMany)},
  };
  for (const auto& [name, bytes] : bad) EXPECT_FALSE(Decode(bytes, decoded)) << name;

  Welcome welcome;
  welcome.clock = 1234.5;
  welcome.setup = Bytes{'"', 'a', '"'};
  Welcome back;
  ASSERT_TRUE(Decode(Encode(welcome), back));
  EXPECT_EQ(back.clock, 1234.5);
  EXPECT_EQ(back.setup, welcome.setup);
  // The clock must be at least 0 and below 86400, the seconds of a day.
  for (const double clock : {-1.0, 86'400.0, 1e300}) {
    welcome.clock = clock;
    EXPECT_FALSE(Decode(Encode(welcome), back)) << clock;
  }
  // Each field is set back to a valid value before the next one is spoiled, so a refusal has a
  // single cause.
  welcome.clock = 0;
  welcome.delayFrames = 1;
  EXPECT_FALSE(Decode(Encode(welcome), back)) << "a delay below two frames";
  welcome.delayFrames = 2;
  welcome.setup = Bytes(kMaxSharedSetupBytes + 1, ' ');
  EXPECT_FALSE(Decode(Encode(welcome), back)) << "an oversized setup.dat";

  Check check;
  // 70 is a multiple of the 35 frames between checks, 71 is not.
  EXPECT_TRUE(Decode(Encode(Check{70, 5}), check));
  EXPECT_FALSE(Decode(Encode(Check{71, 5}), check)) << "a frame between checks";

  // Text from the other side is shown to the player.
  Hello hello;
  hello.build = "1.2.0";
  hello.data = "00ff00ff00ff00ff";
  Hello greeted;
  EXPECT_TRUE(Decode(Encode(hello), greeted));
  // An escape sequence, a line break and bytes outside ASCII could each disturb the display, so
  // both text fields must refuse them.
  for (const std::string& text : {std::string("1.2\x1b[2J"), std::string("1.2\n"), std::string("1.2\xc3\xa9")}) {
    Hello bad = hello;
    bad.build = text;
    EXPECT_FALSE(Decode(Encode(bad), greeted)) << text;
    // Restores the build, so that only the data field is wrong.
    bad = hello;
    bad.data = text;
    EXPECT_FALSE(Decode(Encode(bad), greeted)) << text;
  }
}

TEST(OnlineSetup, OnlySettingsTheGameCanReadAreShared) {
  using platform::net::Bytes;
  // Sixteen quoted keys, as setup.dat holds them; the cases vary the six numbers that follow.
  std::string bindings;
  for (const char* key : {"a", "d", "w", "s", "q", "r", "e", "z", "4", "6", "8", "2", "5", "-", "+", "0"}) {
    bindings += std::string("\"") + key + "\"\r\n";
  }
  const auto bytes = [](const std::string& text) { return std::optional<Bytes>(Bytes(text.begin(), text.end())); };
  // Commas and line breaks separate equally well, and a sign is allowed. Refused are a missing
  // number, a letter in place of one, 32768 as one more than 16 bits hold, too few keys and an
  // empty file.
  const std::vector<std::pair<std::string, bool>> cases = {
      {bindings + "2,3\r\n95,95\r\n10,10\r\n", true},
      {bindings + "2,3,95,95,10,10", true},
      {bindings + "-32768,32767\r\n+5,0\r\n1,1\r\n", true},
      {bindings + "2,3\r\n95,95\r\n10\r\n", false},
      {bindings + "2,3\r\n95,95\r\n10,x\r\n", false},
      {bindings + "2,3\r\n95,32768\r\n10,10\r\n", false},
      {"\"a\"\r\n2,3\r\n", false},
      {"", false},
  };
  for (const auto& [text, readable] : cases) EXPECT_EQ(platform::net::SettingsReadable(bytes(text)), readable) << text;
  // No file at all counts as unreadable too.
  EXPECT_FALSE(platform::net::SettingsReadable(std::nullopt));

  // The computer level is the number after the specials, wherever the lines break.
  EXPECT_EQ(platform::net::WithComputerOff(bytes(bindings + "2,3\r\n95,95\r\n10,10\r\n")),
            bytes(bindings + "2,0\r\n95,95\r\n10,10\r\n"));
  // Only the digit changes, from 6 to 0; the spaces and the line break around it stay byte for
  // byte.
  EXPECT_EQ(platform::net::WithComputerOff(bytes(bindings + "2\r\n  6 ,95,95,10,10")),
            bytes(bindings + "2\r\n  0 ,95,95,10,10"));
}

}  // namespace
