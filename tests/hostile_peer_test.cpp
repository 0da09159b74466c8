// A gravlok-headless process against a peer of the test's own that speaks the
// wire format by hand and breaks its rules on purpose.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "platform/common/machine.h"
#include "platform/common/replay.h"
#include "platform/net/enet_transport.h"
#include "platform/net/handshake.h"
#include "platform/net/online_options.h"
#include "platform/net/wire.h"
#include "support/game_fixture.h"
#include "support/online_pair.h"
#include "support/processes.h"

namespace {

using namespace platform::net;
using platform::machine::kUnitsPerSecond;
using platform::machine::Time;
using platform::machine::TimedKey;
using Clock = std::chrono::steady_clock;

// The length of one frame in game time, at 35 frames a second. Join turns the host's delay into
// time with it, and Promise sets keys this far apart.
constexpr Time kFrame = kUnitsPerSecond / 35;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Waits some seconds for the connection; names the port to onPort once the host has one.
class Patience : public ConnectWait {
 public:
  explicit Patience(std::function<void(int)> onPort = {}, int seconds = 10)
      : onPort_(std::move(onPort)), end_(Clock::now() + std::chrono::seconds(seconds)) {}
  // The first message that holds "port" and a number, such as "port 7735", calls onPort with 7735.
  // Clearing onPort_ afterwards keeps a second such message from starting a second process, and an
  // empty onPort skips the search. A false return tells the caller that the time is up.
  bool KeepWaiting(const std::string& message) override {
    std::smatch port;
    if (onPort_ && std::regex_search(message, port, std::regex("port ([0-9]+)"))) {
      onPort_(std::stoi(port[1]));
      onPort_ = nullptr;
    }
    return Clock::now() < end_;
  }

 private:
  std::function<void(int)> onPort_;
  Clock::time_point end_;
};

void Drain(Transport& link) {
  Bytes message;
  while (link.Receive(0, message) == Transport::Event::Message) {
  }
}

// A guest that keeps the rules until told otherwise: like a real guest's, its
// promises run a delay ahead of the host's, so the realtime host plays on as
// with a quiet player however far a busy machine puts it behind the wall.
class RogueGuest {
 public:
  // Join fills in the build of the guest's greeting but no data hash, hence a host that does not
  // compare data files. Further options go after --realtime.
  explicit RogueGuest(std::vector<std::string> hostOptions = {"--no-data-check"}) {
    host.dir = MakeGameDir();
    host.extra = {"--realtime"};
    host.extra.insert(host.extra.end(), hostOptions.begin(), hostOptions.end());
  }

  // Starts the host and completes the start as a guest would.
  bool Join(std::string& error) {
    port = StartHost(host, 60);
    if (port == 0) return (error = "the host named no port"), false;
    Patience wait;
    link = JoinDirect("127.0.0.1", port, wait, error);
    if (!link) return false;
    Hello hello;
    hello.build = platform::common::BuildVersion();
    Welcome welcome;
    if (!GuestHandshake(*link, hello, welcome, error)) return false;
    // The welcome gives the delay in frames and Promise needs it in game time: a delay of 7 frames
    // comes to 7 / 35, a fifth of a second.
    delay_ = welcome.delayFrames * kFrame;
    return true;
  }

  // The next promise, with keys that enter a frame apart after the last one.
  Bytes Promise(const std::vector<std::string>& keys = {}) {
    // Builds the message and moves the guest's state on, whether or not the result is sent. With
    // sent_ at 4 and keys {"w", "x"}, first is 4, the keys enter one and two frames after the
    // horizon, and sent_ becomes 6, so the next promise starts at key 6.
    Input input;
    input.first = sent_;
    // The maximum keeps the horizon from going back: keys may have pushed it past the host's
    // horizon plus the delay, and what was promised once must stay promised.
    horizon_ = std::max(horizon_, hostHorizon_ + delay_);
    for (const std::string& key : keys) {
      horizon_ += kFrame;
      input.keys.push_back({horizon_, key});
    }
    sent_ += static_cast<std::uint32_t>(keys.size());
    // Set after the loop, so that the last key lies on the horizon and none beyond it.
    input.horizon = horizon_;
    return Encode(input);
  }

  // Plays quietly for the given seconds, or until the host ends.
  void Play(double seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Sending and listening take turns because each promise is built on the host horizon that
    // Listen read last; without Listen the promised horizon would stand still.
    while (Clock::now() < end && !Ended(host)) {
      link->Send(Promise(), false);
      Listen();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Sends message after message until the host ends or seconds pass; returns
  // the seconds from the first to the host's end.
  double Flood(const std::function<Bytes(long)>& message, double seconds) {
    // Listen runs here too, so that messages built with Promise keep up with the host. The time is
    // taken before Finish, which leaves the clean-up out of the result, and Finish comes before
    // the return because the tests read the host's status and errors right after.
    const Clock::time_point start = Clock::now();
    for (long i = 0; !Ended(host) && SecondsSince(start) < seconds; ++i) {
      link->Send(message(i), false);
      Listen();
      if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (!Ended(host) && SecondsSince(start) < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double took = SecondsSince(start);
    Finish(host, 10);
    return took;
  }

  OnlineSide host;
  int port = 0;
  std::unique_ptr<Transport> link;

 private:
  // Takes what the host sent; its promises say how far the game has come.
  void Listen() {
    Bytes message;
    Input input;
    // Messages that do not decode as an Input are dropped. The maximum means that an older promise
    // arriving late cannot pull the horizon back.
    while (link->Receive(0, message) == Transport::Event::Message) {
      if (Decode(message, input)) hostHorizon_ = std::max(hostHorizon_, input.horizon);
    }
  }

  Time delay_ = 0;
  Time horizon_ = 0;
  Time hostHorizon_ = 0;
  std::uint32_t sent_ = 0;
};

TEST(HostilePeer, AGuestKeyOfTheHostsEndsTheSessionAndNoneItDoesNotOwnReachesTheGame) {
  RogueGuest guest;
  std::string error;
  ASSERT_TRUE(guest.Join(error)) << error;
  guest.Play(1);
  // Player 1's Up arrives fine, but counts on no screen of the title.
  guest.link->Send(guest.Promise({"w"}), false);
  guest.Play(1);
  // The length is given because the first key starts with a zero byte, at which a plain string
  // literal would end. The bytes are built once and sent again and again, so the key numbers in
  // them do not move on.
  const Bytes attack = guest.Promise({std::string("\0H", 2), "\r"});
  const double seconds = guest.Flood([&](long) { return attack; }, 5);
  EXPECT_EQ(guest.host.status, 5) << guest.host.errors;
  EXPECT_NE(guest.host.errors.find("The other player sent a key it does not own"), std::string::npos) << guest.host.errors;
  EXPECT_LT(seconds, 2.0);
  ASSERT_FALSE(guest.host.trace.empty());
  // The trace writes keys in hex: 77 is "w", 0048 the zero byte with "H", 0d the carriage return.
  // The check above makes sure that there is a trace to look through.
  for (const std::string& key : TraceEvents(guest.host.trace, "key")) {
    EXPECT_TRUE(key != "77" && key != "0048" && key != "0d") << key;
  }
}

TEST(HostilePeer, AThirdPlayerIsNotLetIntoARunningSession) {
  RogueGuest guest;
  std::string error;
  ASSERT_TRUE(guest.Join(error)) << error;
  std::unique_ptr<Transport> third;
  std::string thirdError;
  // The attempt runs in a thread of its own because the guest must go on sending promises
  // meanwhile. third and thirdError are read only after the join, so they need no lock.
  std::thread intruder([&] {
    Patience wait({}, 20);
    third = JoinDirect("127.0.0.1", guest.port, wait, thirdError);
  });
  guest.Play(11);
  intruder.join();
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(thirdError.find("no game is hosted"), std::string::npos) << thirdError;
  EXPECT_FALSE(Ended(guest.host)) << "the session goes on: " << FileText(guest.host.dir + "/stderr.txt");
  guest.link->Close(200);
  Finish(guest.host, 15);
}

TEST(HostilePeer, FloodsAndNonsenseEndTheHostQuicklyWithoutMemoryGrowing) {
  // A quiet session that the guest leaves sets the size a host may reach.
  RogueGuest quiet;
  std::string error;
  ASSERT_TRUE(quiet.Join(error)) << error;
  quiet.Play(2);
  quiet.link->Close(200);
  Finish(quiet.host, 15);
  ASSERT_EQ(quiet.host.status, 5) << quiet.host.errors;
  ASSERT_GT(quiet.host.peakKb, 0);

  struct Attack {
    const char* name;
    std::function<Bytes(RogueGuest&, long)> message;
    const char* says;
    double within;
  };
  const std::vector<Attack> attacks = {
      {"keys far in the future",
       [](RogueGuest&, long i) {
         Input input;
         // Every message is full, so counting on by kMaxKeysPerInput leaves no gap in the key
         // numbers. The horizon starts at 1000 seconds and gains one second a message: message 2
         // promises 1002 seconds.
         input.first = static_cast<std::uint32_t>(i * kMaxKeysPerInput);
         input.horizon = (1000 + i) * kUnitsPerSecond;
         input.keys.assign(kMaxKeysPerInput, {input.horizon, "w"});
         return Encode(input);
       },
       "ran too far ahead", 2},
      {"checks for frames far ahead", [](RogueGuest&, long i) { return Encode(Check{35 * (1000 + i), 1}); },
       "ran too far ahead", 2},
      {"the same promise over and over",
       [](RogueGuest& guest, long i) {
         static Bytes same;
         // The static outlives the calls, so it is made anew at i = 0 for the guest at hand and
         // then repeated byte for byte.
         if (i == 0) same = guest.Promise();
         return same;
       },
       "sent too much", 2},
      {"nonsense, then talk as if nothing happened",
       [](RogueGuest& guest, long i) { return i == 0 ? Bytes{99, 1, 2} : guest.Promise(); }, "makes no sense", 1},
  };
  for (const Attack& attack : attacks) {
    RogueGuest guest;
    ASSERT_TRUE(guest.Join(error)) << attack.name << ": " << error;
    guest.Play(1);
    const double seconds = guest.Flood([&](long i) { return attack.message(guest, i); }, 5);
    EXPECT_EQ(guest.host.status, 5) << attack.name << "\n" << guest.host.errors;
    EXPECT_NE(guest.host.errors.find(attack.says), std::string::npos) << attack.name << "\n" << guest.host.errors;
    EXPECT_LT(seconds, attack.within) << attack.name;
    EXPECT_LT(guest.host.peakKb, quiet.host.peakKb + 10 * 1024) << attack.name;
  }
}

// A host that speaks first and then does as told, against a real guest.
class RogueHost {
 public:
  explicit RogueHost(std::vector<std::string> guestOptions) {
    guest.dir = MakeGameDir();
    guest.extra = std::move(guestOptions);
  }

  bool Open(std::string& error) {
    // The guest can be started only when the port is known, and HostDirect is still waiting for
    // someone to join at that point, so the guest is started from within its wait.
    Patience wait([this](int port) { StartGuest(guest, port, 60); });
    link = HostDirect(0, wait, error);
    return link != nullptr;
  }

  // Sends our greeting and waits for the guest's.
  bool Greet(const Hello& hello) {
    // The greeting is encoded and sent by hand, not through a handshake function, so a test can
    // put anything into it. Other messages that come before the guest's Hello are dropped, and
    // false means that none came within 5 seconds.
    link->Send(Encode(hello), true);
    const Clock::time_point start = Clock::now();
    Bytes message;
    while (SecondsSince(start) < 5) {
      if (link->Receive(20, message) == Transport::Event::Message && KindOf(message) == Kind::Hello) return true;
    }
    return false;
  }

  OnlineSide guest;
  std::unique_ptr<Transport> link;
};

Hello OwnHello(const std::string& data = "") {
  Hello hello;
  hello.build = platform::common::BuildVersion();
  hello.data = data;
  return hello;
}

Welcome WelcomeWith(std::optional<Bytes> setup) {
  Welcome welcome;
  welcome.clock = 36000;
  welcome.setup = std::move(setup);
  return welcome;
}

TEST(HostilePeer, ABadStartEndsTheGuestWithAMessageOfItsOwn) {
  const Bytes setupStart = {'"', 'a', '"', '\r', '\n', '"', 'd', '"', '\r', '\n'};
  struct Case {
    const char* name;
    Hello hello;
    std::function<void(Transport&)> then;  // after the greetings
    const char* says;
    bool checksData = false;  // the guest compares data files
  };
  Hello escapes = OwnHello();
  // Sequences that clear a terminal and set its title, put after the right build. The check for
  // the escape byte below shows that the guest does not print them as they are.
  escapes.build += "\x1b[2J\x1b]0;owned\x07";
  Hello otherFormat = OwnHello();
  otherFormat.format = 99;
  Hello otherBuild = OwnHello();
  otherBuild.build = "0.0.1";
  const auto pings = [](Transport& link) {
    for (std::uint32_t i = 1; i <= 1000; ++i) {
      link.Send(EncodePing(i, Kind::Ping), false);
      Drain(link);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Bytes none;
      if (link.Receive(0, none) == Transport::Event::Gone) return;
    }
  };
  const std::vector<Case> cases = {
      {"a build with terminal escapes", escapes, {}, "bad greeting from the other player"},
      {"an empty data hash", OwnHello(), {}, "data files differ", true},
      {"another format", otherFormat, {}, "speaks online format 99"},
      {"another build", otherBuild, {}, "is build 0.0.1"},
      {"no settings", OwnHello(), [](Transport& link) { link.Send(Encode(WelcomeWith(std::nullopt)), true); },
       "The host's settings are not valid"},
      {"settings cut short", OwnHello(), [&](Transport& link) { link.Send(Encode(WelcomeWith(setupStart)), true); },
       "The host's settings are not valid"},
      {"pings and nothing else", OwnHello(), pings, "bad start from the other player"},
  };
  for (const Case& c : cases) {
    RogueHost host(c.checksData ? std::vector<std::string>{} : std::vector<std::string>{"--no-data-check"});
    std::string error;
    ASSERT_TRUE(host.Open(error)) << c.name << ": " << error;
    const bool greeted = host.Greet(c.hello);
    if (greeted && c.then) c.then(*host.link);
    // From the attack's end: the pings take as long as this test takes to send them.
    const Clock::time_point attacked = Clock::now();
    while (!Ended(host.guest) && SecondsSince(attacked) < 5) {
      Drain(*host.link);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = SecondsSince(attacked);
    Finish(host.guest, 10);
    EXPECT_EQ(host.guest.status, 5) << c.name << "\n" << host.guest.errors;
    EXPECT_NE(host.guest.errors.find(c.says), std::string::npos) << c.name << "\n" << host.guest.errors;
    EXPECT_EQ(host.guest.errors.find('\x1b'), std::string::npos) << c.name;
    EXPECT_LT(seconds, 2.0) << c.name;
    EXPECT_TRUE(host.guest.trace.empty()) << c.name;
  }
}

TEST(HostilePeer, AHostThatNeverFinishesTheStartIsGivenUpWithinItsDeadline) {
  RogueHost host({"--no-data-check"});
  std::string error;
  ASSERT_TRUE(host.Open(error)) << error;
  const Clock::time_point connected = Clock::now();
  ASSERT_TRUE(host.Greet(OwnHello()));
  // A ping now and then, each answered, none ever followed by the welcome.
  for (std::uint32_t i = 1; !Ended(host.guest) && SecondsSince(connected) < 25; ++i) {
    host.link->Send(EncodePing(i, Kind::Ping), false);
    // Fifty slices of 10 milliseconds make about half a second between pings, and the answers are
    // taken off the link all the while. The slices also stop as soon as the guest ends, which
    // keeps the measured time close to the truth.
    for (int slice = 0; slice < 50 && !Ended(host.guest); ++slice) {
      Drain(*host.link);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const double seconds = SecondsSince(connected);
  Finish(host.guest, 5);
  EXPECT_EQ(host.guest.status, 5) << host.guest.errors;
  EXPECT_NE(host.guest.errors.find("did not answer"), std::string::npos) << host.guest.errors;
  // The window shows that the deadline covers the whole start. If an answered ping set it back,
  // the guest would last to the loop's 25 seconds and miss the upper bound.
  EXPECT_GT(seconds, 13.0);
  EXPECT_LT(seconds, 17.0);
}

TEST(OnlineStart, ABusyPortIsRefusedWithItsNumber) {
  OnlineSide first, second;
  first.dir = MakeGameDir();
  second.dir = MakeGameDir();
  const int port = StartHost(first, 30);
  ASSERT_NE(port, 0);
  StartHost(second, 30, port);
  Finish(second, 10);
  ::kill(first.pid, SIGKILL);
  Finish(first, 5);
  EXPECT_EQ(second.status, 5) << second.errors;
  EXPECT_NE(second.errors.find("cannot open port " + std::to_string(port)), std::string::npos) << second.errors;
}

TEST(OnlineStart, AHostWithoutReadableSettingsSaysSoBeforeWaiting) {
  // The empty string stands for no file at all, the other for a file that ends after its first
  // item.
  for (const std::string& setup : {std::string(), std::string("\"a\"\r\n")}) {
    OnlineSide host;
    host.dir = MakeGameDir();
    std::filesystem::remove(host.dir + "/setup.dat");
    if (!setup.empty()) WriteGameFile(host.dir, "setup.dat", setup);
    EXPECT_EQ(StartHost(host, 30), 0);
    Finish(host, 10);
    EXPECT_EQ(host.status, 5) << host.errors;
    EXPECT_NE(host.errors.find("setup.dat is missing or not valid"), std::string::npos) << host.errors;
  }
}

TEST(OnlineStart, BadOnlineOptionsAreNamed) {
  using Given = std::vector<std::pair<std::string, std::string>>;  // each option with its value
  const std::vector<std::pair<Given, std::string>> cases = {
      {{{"--host", "abc"}}, "bad port abc"},
      {{{"--host", "65536"}}, "bad port 65536"},
      {{{"--join", ""}}, "--join needs HOST[:PORT]"},
      {{{"--join", ":7735"}}, "--join needs HOST[:PORT]"},
      {{{"--join", "there:x"}}, "bad port in there:x"},
      {{{"--host", ""}, {"--join", "there"}}, "--host and --join go alone"},
  };
  for (const auto& [given, message] : cases) {
    OnlineOptions online;
    std::string error;
    // The options are read in order until one is refused. ReadOnlineOption returns true even for a
    // bad value, since the name was one it knows, and reports the value through error. In the last
    // case --host passes and --join after it brings the message.
    for (std::size_t i = 0; i < given.size() && error.empty(); ++i) {
      EXPECT_TRUE(ReadOnlineOption(given[i].first, given[i].second, online, error)) << given[i].first;
    }
    EXPECT_EQ(error, message) << given[0].first;
  }
  OnlineOptions online;
  std::string error;
  ASSERT_TRUE(ReadOnlineOption("--join", "there:1234", online, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(online.address, "there");
  EXPECT_EQ(online.port, 1234);
}
}  // namespace
