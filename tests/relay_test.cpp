/*
 * Starts a relay as a process of its own and checks what the two ends of a room see of it, either
 * as full games or as raw WebSocket clients speaking frame by frame. A host connects first and is
 * told a room code in a text message, a guest joins with that code, both get "paired", and from
 * then on binary messages pass between them. A refusal or a lost partner arrives as a close frame,
 * so most checks read close texts through CloseOf. Loopback addresses stand in for separate
 * clients, which keeps one test step's per-address limits from touching another's. The last two
 * tests need no relay: they call the URL and room code functions directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/relay/relay_limits.h"
#include "platform/net/relay_transport.h"
#include "platform/relay/relay_protocol.h"
#include "platform/relay/room_code.h"
#include "support/game_fixture.h"
#include "support/online_cases.h"
#include "support/online_pair.h"
#include "support/processes.h"
#include "support/raw_websocket.h"
#include "support/relay_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so setting the system time during a run cannot bend the time
// limits checked below.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The text message that came next, empty when none did within 10 s.
std::string NextText(WebSocketClient& client) {
  // Opcode 1 is a text frame. A binary message or a close also gives an empty string, so a caller
  // cannot tell those from a timeout.
  WebSocketFrame frame;
  if (!client.Next(frame, 10'000) || frame.opcode != 1) return {};
  return frame.payload;
}

// The close the relay ended the connection with (skipping messages before it); code 0 when none came.
WebSocketFrame CloseOf(WebSocketClient& client, int ms = 10'000) {
  // Opcode 8 is a close frame. The limit ms holds for each wait and not for the whole call: with
  // 10'000, a relay that sends a message every 9 s would keep this loop going.
  WebSocketFrame frame;
  while (client.Next(frame, ms)) {
    if (frame.opcode == 8) return frame;
  }
  return {};
}

// A host and a guest, both raw, paired in a room; the room's code.
std::string Pair(int port, WebSocketClient& host, WebSocketClient& guest, const std::string& from) {
  // The host must be in its room before the guest can name it, so the order of the two Opens is
  // fixed. "room " is 5 characters long, so substr(5) leaves "K7QF2M" of "room K7QF2M". An empty
  // result means that no pair was made. The two "paired" messages are consumed here, so the next
  // frame a caller reads is the partner's or a close. They are checked with EXPECT, as ASSERT can
  // only be used in functions returning void.
  if (!host.Open(port, "/host", from)) return {};
  const std::string room = NextText(host);
  if (room.rfind("room ", 0) != 0) return {};
  const std::string code = room.substr(5);
  if (!guest.Open(port, "/join/" + code, from)) return {};
  EXPECT_EQ(NextText(host), "paired");
  EXPECT_EQ(NextText(guest), "paired");
  return code;
}

// Starts the sessions together and collects them in a second loop, so that one relay carries
// several rooms at once and a message sent to the wrong room would spoil a merged script.
TEST(RelayPlay, BothGamesPlayTheMergedScriptThroughARelay) {
  const std::string dir = MakeGameDir();
  RelayProcess relay = StartRelay(dir);
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  const std::vector<SessionCase> cases = OnlineSessionCases();
  std::vector<OnlineSide> hosts(cases.size()), guests(cases.size());
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    PrepareSides(cases[i], hosts[i], guests[i]);
    // At a player's pace: unpaced games send far more than the relay lets a client send.
    hosts[i].extra = guests[i].extra = {"--realtime"};
    // The host comes first because its start yields the code the guest is started with. A code of
    // another length than 6 means that the host never got a room, and its stderr then says why.
    codes.push_back(StartRelayHost(hosts[i], relay.Url(), cases[i].until));
    ASSERT_EQ(codes.back().size(), 6u) << cases[i].name << FileText(hosts[i].dir + "/stderr.txt");
    StartRelayGuest(guests[i], relay.Url(), codes.back(), cases[i].until);
  }
  // The guest is given its session's length and 60 s more. By then its host should be ending too,
  // so 60 s are enough for it.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Finish(guests[i], cases[i].until + 60);
    Finish(hosts[i], 60);
    ExpectTheMergedScriptPlayed(cases[i], hosts[i], guests[i]);
  }
  // The log is read after the relay has ended, so the lines it writes about its rooms are
  // complete.
  EXPECT_EQ(StopRelay(relay), 0);
  const std::string log = FileText(relay.errors);
  for (const std::string& code : codes) EXPECT_NE(log.find("Room " + code + " opened, joined"), std::string::npos) << log;
}

TEST(RelayPlay, AKilledRelayEndsBothSidesWithStatusFiveWithinTwelveSeconds) {
  const std::string dir = MakeGameDir();
  RelayProcess relay = StartRelay(dir);
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  OnlineSide host, guest;
  MatchSides(host, guest, "--realtime");
  const std::string code = StartRelayHost(host, relay.Url(), 300);
  ASSERT_EQ(code.size(), 6u) << FileText(host.dir + "/stderr.txt");
  StartRelayGuest(guest, relay.Url(), code, 300);
  // Killed once both play, as the stall line a killed relay leads to would otherwise be the start's.
  const auto start = Clock::now();
  // The guest's stderr is polled every 20 ms, for at most 20 s. Should the line never come, the
  // test goes on and the checks on status and text below decide.
  while (FileText(guest.dir + "/stderr.txt").find("Playing online") == std::string::npos && SecondsSince(start) < 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One more second of play, so that the relay is lost in the middle of a running game.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Stop(relay.pid);
  const auto killed = Clock::now();
  Finish(host, 20);
  Finish(guest, 20);
  // One clock runs across both waits, so 12 s bounds the later of the two ends and not each end by
  // itself.
  EXPECT_LT(SecondsSince(killed), 12.0);
  for (const OnlineSide* side : {&host, &guest}) {
    EXPECT_EQ(side->status, 5) << side->errors;
    EXPECT_NE(side->errors.find("The other player left"), std::string::npos) << side->errors;
  }
}

// The relay gets a self-signed certificate for the name localhost. Two games must refuse it, for
// different reasons, before a whole session is played over the same relay with the certificate
// trusted.
TEST(RelayPlay, BothGamesPlayThroughARelayOverTlsAndSayWhyTheyRefuseOne) {
  const std::string dir = MakeGameDir();
  Child makeCertificate;
  makeCertificate.argv = {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                          "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem"};
  ASSERT_EQ(RunToEnd(makeCertificate, std::chrono::seconds(60)), 0) << "openssl (scripts/deps installs it)";
  RelayProcess relay = StartRelay(dir, {"--cert", dir + "/cert.pem", "--key", dir + "/key.pem"});
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  const std::string port = std::to_string(relay.port);
  const std::string url = "wss://localhost:" + port;
  // A certificate nobody vouches for, or one for another name, is refused, with a reason a player can pass on.
  const struct {
    std::string url;
    bool trusted;
    std::string why;
  } refusals[] = {
      {url, false, "cannot reach the relay localhost port " + port + ": its certificate is not trusted (self-signed certificate)"},
      {"wss://127.0.0.1:" + port, true, "cannot reach the relay 127.0.0.1 port " + port + ": its certificate is not trusted (IP address mismatch)"},
  };
  // The games trust the relay's own certificate as they would a CA's.
  const std::string trust = dir + "/cert.pem";
  for (const auto& refusal : refusals) {
    if (refusal.trusted) ::setenv("SSL_CERT_FILE", trust.c_str(), 1);
    OnlineSide refused;
    refused.dir = MakeGameDir();
    // A host that is refused never gets a room, so no code comes back. The reason is read from its
    // errors once it has ended.
    EXPECT_EQ(StartRelayHost(refused, refusal.url, 60), "");
    Finish(refused, 20);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.errors.find(refusal.why), std::string::npos) << refused.errors;
  }
  ::setenv("SSL_CERT_FILE", trust.c_str(), 1);
  const SessionCase session = OnlineSessionCases()[0];
  OnlineSide host, guest;
  PrepareSides(session, host, guest);
  host.extra = guest.extra = {"--realtime"};
  const std::string code = StartRelayHost(host, url, session.until);
  ASSERT_EQ(code.size(), 6u) << FileText(host.dir + "/stderr.txt");
  StartRelayGuest(guest, url, code, session.until);
  Finish(guest, session.until + 60);
  Finish(host, 60);
  ::unsetenv("SSL_CERT_FILE");
  ExpectTheMergedScriptPlayed(session, host, guest);
  EXPECT_EQ(StopRelay(relay), 0);
}

// Follows one room from its opening until its host leaves, then a second room that is still
// waiting when the relay stops. The steps build on each other: the third client needs the pair in
// place, and the late one needs the host gone.
TEST(RelayRooms, PairsByCodeForwardsUnchangedAndTellsTheOtherWhoLeft) {
  const std::string dir = MakeGameDir();
  RelayProcess relay = StartRelay(dir);
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  WebSocketClient host;
  ASSERT_TRUE(host.Open(relay.port, "/host"));
  const std::string room = NextText(host);
  // "room " and a code of six make 11 characters.
  ASSERT_EQ(room.size(), 11u) << room;
  const std::string code = room.substr(5);
  EXPECT_EQ(code.find_first_not_of(relay::kCodeAlphabet), std::string::npos) << code;
  // The guest joins with the code in lower case, as a player may type it. The cast to unsigned
  // char is needed because std::tolower is undefined for negative values.
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  WebSocketClient guest;
  ASSERT_TRUE(guest.Open(relay.port, "/join/" + lower));
  EXPECT_EQ(NextText(host), "paired");
  EXPECT_EQ(NextText(guest), "paired");

  // Unchanged both ways, the largest message too, and one sent in two fragments arrives whole.
  const std::string largest(relay::kMaxMessageBytes, '\xa5');
  WebSocketFrame frame;
  // The length 3 is given because the first byte is a NUL, which would end the literal at once.
  // Each message is a copy so that its last byte can be changed for the way back: an echo of what
  // the host sent would then not pass for the guest's answer.
  for (std::string message : {std::string("\0\1\2", 3), largest}) {
    ASSERT_TRUE(host.Send(message));
    ASSERT_TRUE(guest.Next(frame, 10'000));
    EXPECT_EQ(frame.opcode, 2);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not the whole binary
    // payload.
    EXPECT_TRUE(frame.payload == message) << frame.payload.size();
    message.back() = 'x';
    ASSERT_TRUE(guest.Send(message));
    ASSERT_TRUE(host.Next(frame, 10'000));
    EXPECT_TRUE(frame.payload == message) << frame.payload.size();
  }
  // A binary frame without its final bit, then a continuation frame (opcode 0) that ends the
  // message. The host must see one payload.
  ASSERT_TRUE(guest.SendRaw(ClientFrame(2, "half ", false) + ClientFrame(0, "and half")));
  ASSERT_TRUE(host.Next(frame, 10'000));
  EXPECT_EQ(frame.payload, "half and half");

  WebSocketClient third;
  ASSERT_TRUE(third.Open(relay.port, "/join/" + code));
  frame = CloseOf(third);
  EXPECT_EQ(frame.CloseCode(), relay::kFullRoom.code);
  EXPECT_EQ(frame.CloseText(), "full room");

  // A message sent just before leaving still reaches the other side, then the close.
  ASSERT_TRUE(host.Send("last"));
  ::close(host.fd);
  // The descriptor was closed by hand, with no close frame sent, as when a game dies. Its number
  // may be given out again, so the client must not keep it.
  host.fd = -1;
  ASSERT_TRUE(guest.Next(frame, 10'000));
  EXPECT_EQ(frame.payload, "last");
  frame = CloseOf(guest);
  EXPECT_EQ(frame.CloseCode(), relay::kLeft.code);
  EXPECT_EQ(frame.CloseText(), "left");

  // The room is gone with its host; a waiting host is told when the relay stops.
  WebSocketClient late;
  ASSERT_TRUE(late.Open(relay.port, "/join/" + code));
  EXPECT_EQ(CloseOf(late).CloseText(), "unknown room");
  WebSocketClient waiting;
  ASSERT_TRUE(waiting.Open(relay.port, "/host"));
  // Waiting for the room message makes sure the host has its room before the relay gets the
  // signal. Otherwise the close could be that of a connection still being set up.
  ASSERT_FALSE(NextText(waiting).empty());
  ::kill(relay.pid, SIGTERM);
  frame = CloseOf(waiting);
  EXPECT_EQ(frame.CloseCode(), relay::kStopping.code);
  EXPECT_EQ(frame.CloseText(), "relay stopping");
  EXPECT_EQ(StopRelay(relay), 0);
  const std::string log = FileText(relay.errors);
  EXPECT_NE(log.find("Room " + code + " opened, joined after"), std::string::npos) << log;
  EXPECT_NE(log.find("never joined"), std::string::npos) << log;
  // What the relay keeps of its clients: not even their addresses.
  EXPECT_EQ(log.find("127.0.0.1", log.find("127.0.0.1") + 1), std::string::npos) << log;
}

TEST(RelayRooms, ListensOnlyOnTheAddressItIsGiven) {
  const std::string dir = MakeGameDir();
  RelayProcess relay = StartRelay(dir);
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in other{};
  other.sin_family = AF_INET;
  other.sin_port = htons(static_cast<std::uint16_t>(relay.port));
  ::inet_pton(AF_INET, "127.0.0.2", &other.sin_addr);
  EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&other), sizeof other), 0);
  ::close(probe);
  EXPECT_EQ(StopRelay(relay), 0);
  // An address that is not this machine's is refused, not widened to every address.
  Child elsewhere;
  elsewhere.argv = {GRAVLOK_RELAY_EXE, "--port", "0", "--bind", "192.0.2.1"};
  EXPECT_EQ(RunToEnd(elsewhere, std::chrono::seconds(10)), 1);
}

TEST(RelayRooms, WrongCodesAreRefusedAndPastThePerAddressLimitSlowed) {
  const std::string dir = MakeGameDir();
  RelayProcess relay = StartRelay(dir);
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  WebSocketClient host;
  ASSERT_TRUE(host.Open(relay.port, "/host"));
  const std::string code = NextText(host).substr(5);
  const std::string guesser = "127.0.0.9";
  // One well-formed code that nobody hosts, one too short, one of look-alike characters and one
  // too long. The same answer to all four gives a guesser no hint of which kind of mistake it was.
  for (const std::string& wrong : {std::string("222222"), std::string("22222"), std::string("O0I1L2"), std::string("2222222")}) {
    WebSocketClient guess;
    ASSERT_TRUE(guess.Open(relay.port, "/join/" + wrong, guesser));
    EXPECT_EQ(CloseOf(guess).CloseText(), "unknown room") << wrong;
  }
  // Past the burst each answer waits its turn, however fast the machine: the
  // n-th attempt is answered no sooner than the allowance has refilled for it.
  const auto start = Clock::now();
  const int attempts = static_cast<int>(relay::kJoinBurst) + 3;
  // Starts at 4 because the four guesses above already used up part of the same address's
  // allowance. With a burst of 10, attempts is 13 and this loop makes the other 9.
  for (int i = 4; i < attempts; ++i) {
    WebSocketClient guess;
    ASSERT_TRUE(guess.Open(relay.port, "/join/333333", guesser));
    EXPECT_EQ(CloseOf(guess, 30'000).CloseText(), "unknown room");
  }
  // Three attempts go beyond the burst, and half a one is taken off as slack for what refilled
  // before the clock started: (13 - 10 - 0.5) gives 2.5 refill times as the least wait.
  EXPECT_GE(SecondsSince(start), (attempts - relay::kJoinBurst - 0.5) * relay::kJoinSecondsEach);
  // Slowed, the right code still gets in.
  WebSocketClient slowed;
  ASSERT_TRUE(slowed.Open(relay.port, "/join/" + code, guesser));
  WebSocketFrame frame;
  ASSERT_TRUE(slowed.Next(frame, 30'000));
  EXPECT_EQ(frame.payload, "paired");
  StopRelay(relay);
}

// One real session runs from start to finish while raw clients misbehave around it. Its merged
// script is checked at the very end, so a stall or a lost message caused by any of them shows
// there.
TEST(RelayHostile, BadClientsAreCutOffWhileAGameThroughTheRelayPlaysOn) {
  const std::string dir = MakeGameDir();
  RelayProcess relay = StartRelay(dir);
  ASSERT_NE(relay.port, 0) << FileText(relay.errors);
  const SessionCase session = OnlineSessionCases()[1];
  OnlineSide host, guest;
  PrepareSides(session, host, guest);
  host.extra = guest.extra = {"--realtime"};
  const std::string code = StartRelayHost(host, relay.Url(), session.until);
  ASSERT_EQ(code.size(), 6u);
  StartRelayGuest(guest, relay.Url(), code, session.until);

  // Connections that never finish an upgrade, and garbage before and after one.
  WebSocketClient silent, halfway, before, after;
  // Four ways to hold a connection without using it properly: no bytes at all, headers without the
  // blank line that ends them, bytes that are no request, and a good upgrade followed by bytes
  // that are no valid frame. They are left open during the rounds and checked afterwards.
  silent.fd = ConnectLoopback(relay.port, "127.0.9.1");
  halfway.fd = ConnectLoopback(relay.port, "127.0.9.2");
  ASSERT_TRUE(halfway.SendRaw("GET /host HTTP/1.1\r\nUpgrade: websocket\r\n"));
  before.fd = ConnectLoopback(relay.port, "127.0.9.3");
  ASSERT_TRUE(before.SendRaw(std::string(3000, '\x16') + "\r\n\r\n"));
  ASSERT_TRUE(after.Open(relay.port, "/host", "127.0.9.4"));
  ASSERT_TRUE(after.SendRaw(std::string(64, '\xff')));

  // Each kind of bad client, round after round, each from addresses of its own.
  long firstRound = 0;
  for (int round = 1; round <= 5; ++round) {
    // Kind 4 in round 2 comes from 127.0.4.2. Limits used up by one kind or round then do not
    // count against the next, and kinds 1 to 6 stay clear of the 127.0.8 and 127.0.9 addresses
    // used outside the loop.
    const auto from = [round](int kind) { return "127.0." + std::to_string(kind) + "." + std::to_string(round); };
    {
      WebSocketClient a, b;
      ASSERT_FALSE(Pair(relay.port, a, b, from(1)).empty());
      // One byte above the largest message that the pairing test sends through unchanged, so the
      // two tests hold the limit from both sides.
      ASSERT_TRUE(b.Send(std::string(relay::kMaxMessageBytes + 1, 'x')));
      EXPECT_EQ(CloseOf(b).CloseText(), "too big");
      EXPECT_EQ(CloseOf(a).CloseText(), "left");
    }
    {
      WebSocketClient a, b;
      ASSERT_FALSE(Pair(relay.port, a, b, from(2)).empty());
      // A frame that claims a gigabyte is cut off at its first bytes, not buffered.
      std::string header = ClientFrame(2, "");
      // 0x80 is the mask bit and 127 says that a 64-bit length follows. The 8 bytes inserted after
      // the first two spell 0x40000000, which is 1,073,741,824, with the mask key pushed behind
      // them. Only 4096 bytes of payload are sent, so a relay that waited for the rest would never
      // answer.
      header[1] = static_cast<char>(0x80 | 127);
      header.insert(2, std::string("\0\0\0\0\x40\0\0\0", 8));
      ASSERT_TRUE(b.SendRaw(header + std::string(4096, 'x')));
      EXPECT_EQ(CloseOf(b).CloseText(), "too big");
    }
    {
      WebSocketClient a, b;
      ASSERT_FALSE(Pair(relay.port, a, b, from(3)).empty());
      std::string flood;
      // Twice a second's allowance and 10 more, joined into one write so that the pace of this
      // machine does not thin the flood out. The result of the send is not checked, since the
      // relay may hang up while it is still under way.
      for (int i = 0; i < 2 * static_cast<int>(relay::kMessagesPerSecond) + 10; ++i) flood += ClientFrame(2, "k");
      b.SendRaw(flood);
      EXPECT_EQ(CloseOf(b).CloseText(), "too fast");
      EXPECT_EQ(CloseOf(a).CloseText(), "left");
      WebSocketClient talker;
      ASSERT_TRUE(talker.Open(relay.port, "/host", from(6)));
      ASSERT_FALSE(NextText(talker).empty());
      // Opcode 1 makes this a text frame. Clients may send binary messages only; text is what the
      // relay itself speaks.
      ASSERT_TRUE(talker.Send("text is not ours", 1));
      EXPECT_EQ(CloseOf(talker).CloseText(), "bad request");
    }
    {
      // Rooms, then connections: one past either limit is refused.
      std::vector<std::unique_ptr<WebSocketClient>> hosts, guests;
      // The <= opens one room more than allowed. Open succeeds even for the last one, because the
      // relay completes the upgrade and then gives its reason in a close frame.
      for (int i = 0; i <= relay::kRoomsPerAddress; ++i) {
        hosts.push_back(std::make_unique<WebSocketClient>());
        ASSERT_TRUE(hosts.back()->Open(relay.port, "/host", from(4)));
      }
      EXPECT_EQ(CloseOf(*hosts.back()).CloseText(), "too many");
      WebSocketClient unknown;
      ASSERT_TRUE(unknown.Open(relay.port, "/elsewhere", from(4)));
      EXPECT_EQ(CloseOf(unknown).CloseText(), "bad request");
      // Rooms with their guests, all from one address, up to its limit of connections.
      for (int i = 0; i < relay::kConnectionsPerAddress / 2; ++i) {
        guests.push_back(std::make_unique<WebSocketClient>());
        guests.push_back(std::make_unique<WebSocketClient>());
        ASSERT_FALSE(Pair(relay.port, *guests[guests.size() - 2], *guests.back(), from(5)).empty());
      }
      WebSocketClient oneMore;
      // No room has to exist for this code: the expected text is "too many" and not "unknown
      // room", so the limit on connections must be applied before the code is looked up.
      ASSERT_TRUE(oneMore.Open(relay.port, "/join/222222", from(5)));
      EXPECT_EQ(CloseOf(oneMore).CloseText(), "too many");
    }
    // Taken after one full round, when the relay has already allocated what such clients make it
    // need. The comparison at the end then measures growth and not the cost of starting up.
    if (round == 1) firstRound = RelayMemoryKiB(relay);
  }
  {
    // A side that never reads is cut off once its queue is full; the other is told it left.
    WebSocketClient deaf, talker;
    // Set before the connection is opened. With a small receive buffer the kernel soon stops
    // taking data for this side, and the messages pile up in the relay's own queue.
    deaf.receiveBuffer = 4096;
    ASSERT_FALSE(Pair(relay.port, deaf, talker, "127.0.8.1").empty());
    const std::string message(2000, 'm');
    WebSocketFrame frame;
    const auto start = Clock::now();
    // Next with 0 only looks whether a frame is there. Pair has already consumed "paired" and the
    // deaf side sends nothing, so the first frame to arrive is the close. One message every 40 ms
    // is at most 25 a second, or 50,000 bytes, which keeps the talker from being cut off for its
    // own speed.
    while (!talker.Next(frame, 0) && SecondsSince(start) < 60) {
      talker.Send(message);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));  // under the relay's byte rate
    }
    EXPECT_EQ(frame.CloseText(), "left") << frame.opcode << " after " << SecondsSince(start) << " s";
  }
  for (WebSocketClient* client : {&silent, &halfway, &before, &after}) {
    EXPECT_TRUE(client->EndsWithin(1000 * (4 * relay::kHandshakeSeconds)));
  }
  // Later rounds leave the relay holding no more than the first did.
  EXPECT_LT(RelayMemoryKiB(relay) - firstRound, 16 * 1024) << firstRound;
  Finish(guest, 60);
  Finish(host, 60);
  ExpectTheMergedScriptPlayed(session, host, guest);
  EXPECT_EQ(StopRelay(relay), 0);
  // Tells the cut for a full queue apart from the other cuts, which the talker's "left" alone
  // could not.
  EXPECT_NE(FileText(relay.errors).find("(not reading)"), std::string::npos) << FileText(relay.errors);
}

}  // namespace

namespace {

TEST(RelayUrl, ReadsWsAndWssUrlsAndRefusesOthers) {
  // The defaults let a refused URL be listed with its text and false alone, as the loop does not
  // look at the other fields then.
  struct Case {
    const char* text;
    bool good;
    bool secure = false;
    const char* host = "";
    int port = 0;
    const char* path = "";
  };
  // The good cases fix the defaults, port 80 for ws and 443 for wss, and the clean-up: brackets
  // come off an IPv6 host and a trailing slash off the path, so "/gravlok/" becomes "/gravlok" and
  // "/" becomes empty. Among the refused are ports on either side of 1 to 65535.
  const Case cases[] = {
      {"ws://127.0.0.1:7736", true, false, "127.0.0.1", 7736, ""},
      {"wss://relay.example.org", true, true, "relay.example.org", 443, ""},
      {"ws://relay.example.org/", true, false, "relay.example.org", 80, ""},
      {"wss://relay.example.org:8443/gravlok/", true, true, "relay.example.org", 8443, "/gravlok"},
      {"ws://[::1]:7736/x", true, false, "::1", 7736, "/x"},
      {"http://relay.example.org", false},
      {"ws://", false},
      {"ws://:7736", false},
      {"ws://host:0", false},
      {"ws://host:65536", false},
      {"ws://host:77a", false},
      {"ws://user@host", false},
      {"ws://[::1", false},
  };
  for (const Case& c : cases) {
    platform::net::RelayUrl url;
    std::string error;
    EXPECT_EQ(platform::net::ParseRelayUrl(c.text, url, error), c.good) << c.text;
    // An error text must come with a refusal and must be absent after a success, so callers may go
    // by either one.
    EXPECT_EQ(error.empty(), c.good) << c.text;
    if (!c.good) continue;
    EXPECT_EQ(url.secure, c.secure) << c.text;
    EXPECT_EQ(url.host, c.host) << c.text;
    EXPECT_EQ(url.port, c.port) << c.text;
    EXPECT_EQ(url.path, c.path) << c.text;
  }
}

TEST(RelayRoomCode, CodesAreSixCharactersWithoutLookAlikesAndTypedInAnyCase) {
  // Many codes are drawn because a single one could miss a forbidden character by luck. Each must
  // also pass through NormalRoomCode unchanged, or a guest typing it exactly would look for
  // another room.
  for (int i = 0; i < 200; ++i) {
    const std::string code = relay::NewRoomCode();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_of("0O1IL"), std::string::npos) << code;
    EXPECT_EQ(relay::NormalRoomCode(code), code);
  }
  EXPECT_EQ(relay::NormalRoomCode("k7qf2m"), "K7QF2M");
  // Look-alikes and inner spaces are refused, not corrected: "K7QF2O" does not become some other
  // code. The empty string stands for "no code", so it can never be a valid result.
  for (const char* bad : {"K7QF2", "K7QF2MM", "K7QF2O", "K7QF21", "K7 F2M", ""}) EXPECT_EQ(relay::NormalRoomCode(bad), "") << bad;
}

}  // namespace
