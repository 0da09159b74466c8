#pragma once
// An online session between two real windows, each on an X server and keyboard
// of its own: the host (player 2) runs the menus, both choose, the guest
// (player 1) fires until it has won, and the host quits through the credits.
// Every key goes in once the trace shows its screen. The native pair and the
// Windows game under Wine against the native one play this same session.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/processes.h"
#include "support/sdl_window.h"
#include "support/x_server.h"

// One side of the session: where its window is and what its game traces.
struct WindowPlayer {
  const XServer& screen;
  TraceWatch& trace;
};

// A side's options: its role ("--host 0", or "--join" and the address), a small
// window (sanitized games spend less on scaling it), its recording and trace in dir.
std::vector<std::string> SessionArguments(std::vector<std::string> role, const std::filesystem::path& dir);
// Where those options have the side's trace written.
std::filesystem::path SessionTrace(const std::filesystem::path& dir);

// The port a host names on standard error once it waits for its guest; 0 when it named none in time.
int HostPort(const std::string& errors);

// From the main menu to the match's result: the text drawn in glyphs on the
// guest's screen from the match on, once it holds " wins!". Fails the test
// (fatally) when a step is not taken before the deadline.
void PlayMatchToResult(WindowPlayer host, WindowPlayer guest, std::string& result);

// Waits for the trace to show a match begun (its battlefield read); the index after that line, or 0 past the deadline.
std::size_t WaitForMatch(TraceWatch& trace);

// Adds to `text` what the trace shows drawn in glyphs from line `read` on, moving
// `read` past it; true once the text holds a match's result (" wins!"), with
// `read` just past the result's last glyph.
bool ResultDrawn(TraceWatch& trace, std::size_t& read, std::string& text);

// Back in the menu after the match: Quit, and a key that speeds the credits up.
void QuitThroughCredits(WindowPlayer host);

// Both games end with status 0 by the deadline (the guest a little later: it
// notices the host's end), and kept one session: equal whole traces and recordings.
void ExpectTheSameSessionEnded(const Child& host, pid_t hostPid, const Child& guest, pid_t guestPid,
                               const std::filesystem::path& hostDir, const std::filesystem::path& guestDir,
                               std::chrono::steady_clock::time_point deadline);
