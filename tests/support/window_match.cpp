/*
 * Plays one match between two running games by matching lines of their traces and sending keys
 * through xdotool. Each wait returns the index after the line it matched, or 0 at the deadline,
 * and that 0 becomes a fatal assertion. The match loop reads the guest's trace with two cursors,
 * one for the glyphs of the result and one for the frames that pace the shots. The closing check
 * reads the files that SessionArguments asked both games to write, so both must use the same
 * names.
 */
#include "support/window_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>

#include <sys/wait.h>

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

const std::regex& MenuRead() {
  static const std::regex menu = TraceLine("read", "pcx/menuscn\\.pcx");
  return menu;
}

}  // namespace

std::vector<std::string> SessionArguments(std::vector<std::string> role, const fs::path& dir) {
  for (const char* option : {"--window", "320x200", "--record"}) role.push_back(option);
  role.push_back((dir / "session.replay").string());
  role.push_back("--trace");
  role.push_back(SessionTrace(dir).string());
  return role;
}

fs::path SessionTrace(const fs::path& dir) { return dir / "session.trace"; }

// Reads the whole file again every 100 ms, up to 100 times, so it gives up after about ten
// seconds.
int HostPort(const std::string& errors) {
  for (int wait = 0; wait < 100; ++wait) {
    std::smatch found;
    const std::string text = FileText(errors);
    if (std::regex_search(text, found, std::regex("on port ([0-9]+)"))) return std::stoi(found[1]);
    std::this_thread::sleep_for(milliseconds(100));
  }
  return 0;
}

std::size_t WaitForMatch(TraceWatch& trace) { return trace.WaitFor(TraceLine("read", "pcx/map[0-9]+\\.pcx"), 0); }

// The text is kept between calls, so a result whose glyphs arrive over several looks at the trace
// is still found.
bool ResultDrawn(TraceWatch& trace, std::size_t& read, std::string& text) {
  // Each glyph drawn is a read of its file, named by the character's code.
  const std::string glyph = " read textpics/";
  const std::string result = " wins!";
  const std::vector<std::string>& lines = trace.Lines();
  // The text is tested before each line, so the loop stops on the glyph that completes the result
  // and leaves later glyphs unread.
  for (; read < lines.size() && text.find(result) == std::string::npos; ++read) {
    const std::size_t at = lines[read].find(glyph);
    if (at == std::string::npos) continue;
    // atoi stops at the first character that is no digit, so what follows the number is ignored:
    // 65 gives 'A'. A code outside 32 to 126 becomes '?'.
    const int code = std::atoi(lines[read].c_str() + at + glyph.size());
    text += code >= 32 && code < 127 ? static_cast<char>(code) : '?';
  }
  return text.find(result) != std::string::npos;
}

void PlayMatchToResult(WindowPlayer host, WindowPlayer guest, std::string& result) {
  // The menu's loop draws it again each pass; the first read is its fade.
  ASSERT_NE(host.trace.WaitFor(MenuRead(), 0, 2), 0u) << "no menu";
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "Return", "0d", TraceLine("read", "tanks/tank13\\.tpc")), 0u)
      << "the menu's first item: a match";
  ASSERT_NE(PressUntilTaken(guest.screen, guest.trace, "q", "71"), 0u) << "player 1 takes the tank under its marker";
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "KP_6", "(36|004d)"), 0u);
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "Return", "0d"), 0u);
  ASSERT_NE(PressUntilTaken(guest.screen, guest.trace, "q", "71"), 0u) << "player 1's special";
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "KP_5", "(35|004c)"), 0u) << "player 2's special";

  const std::regex frame = TraceLine("frame");
  // A second into the match, past the flush of its start.
  const std::size_t at = WaitForMatch(guest.trace);
  // The index is kept so that frames and glyphs from before the battlefield was read, such as menu
  // text, do not count.
  ASSERT_NE(at, 0u) << "no match; " << guest.trace.TakenKeys();
  ASSERT_NE(guest.trace.WaitFor(frame, at, 35), 0u);
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "KP_5", "(35|004c)"), 0u) << "player 2 fires back once";
  // Shots need not each be answered (one in flight holds the next back): a third
  // of a second apart. The result is still, with no frames: it is watched for meanwhile.
  std::size_t shots = 0, read = at, looked = at, frames = 12;
  result.clear();
  for (; !ResultDrawn(guest.trace, read, result); std::this_thread::sleep_for(milliseconds(50))) {
    ASSERT_FALSE(guest.trace.PastDeadline()) << "no winner; " << guest.trace.TakenKeys();
    // Counts each trace line once. It has its own cursor because ResultDrawn can stop before the
    // end of the lines.
    for (const std::vector<std::string>& lines = guest.trace.Lines(); looked < lines.size(); ++looked) {
      frames += std::regex_match(lines[looked], frame);
    }
    if (frames < 12) continue;
    // A second limit beside the deadline: 300 shots, 12 frames apart, are 3,600 frames or about
    // 103 seconds of play.
    ASSERT_LT(shots++, 300u) << "no winner; " << guest.trace.TakenKeys();
    // Sent without waiting for the game to take it, as PressUntilTaken would, since a lost shot is
    // simply followed by the next.
    guest.screen.Xdotool("search --name Gravlok key --window %1 q");
    frames = 0;
  }
}

void QuitThroughCredits(WindowPlayer host) {
  // The search starts at the current end of the trace, because the menu reads from before the
  // match would satisfy it at once.
  ASSERT_NE(host.trace.WaitFor(MenuRead(), host.trace.Lines().size(), 2), 0u) << "no menu after the match";
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "Up", "0048"), 0u);
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "Return", "0d", TraceLine("write", "tmpfight\\.pcx")), 0u)
      << "no credits";
  ASSERT_NE(PressUntilTaken(host.screen, host.trace, "x", "78"), 0u);
}

void ExpectTheSameSessionEnded(const Child& host, pid_t hostPid, const Child& guest, pid_t guestPid,
                               const fs::path& hostDir, const fs::path& guestDir,
                               std::chrono::steady_clock::time_point deadline) {
  int hostStatus = 0, guestStatus = 0;
  // Worked out anew at each call, so the time spent waiting for the host comes off the guest's
  // share. A passed deadline gives 0, not a negative wait.
  const auto left = [&] {
    return std::max(std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now()),
                    milliseconds(0));
  };
  const bool hostEnded = EndedWithin(hostPid, left(), hostStatus);
  const bool guestEnded = EndedWithin(guestPid, left() + milliseconds(15000), guestStatus);
  // Both games are stopped before the first assertion: a fatal one returns from here and would
  // leave the other game running.
  if (!hostEnded) Stop(hostPid);
  if (!guestEnded) Stop(guestPid);
  ASSERT_TRUE(hostEnded && WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << FileText(host.err);
  ASSERT_TRUE(guestEnded && WIFEXITED(guestStatus) && WEXITSTATUS(guestStatus) == 0) << FileText(guest.err);

  const std::string hostTrace = FileText(SessionTrace(hostDir).string());
  const std::string hostReplay = FileText((hostDir / "session.replay").string());
  // Wholeness comes before equality, since two files that are both empty or cut at the same place
  // would compare equal.
  ASSERT_NE(hostTrace.find(" exit 0\n"), std::string::npos) << "the host's trace is not whole";
  ASSERT_NE(hostReplay.find("\n# end "), std::string::npos) << "the host's recording is not whole";
  EXPECT_EQ(hostTrace, FileText(SessionTrace(guestDir).string()));
  EXPECT_EQ(hostReplay, FileText((guestDir / "session.replay").string()));
}
