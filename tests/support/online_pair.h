#pragma once
// Two gravlok-headless processes playing one online session over loopback:
// the host on a free port, the guest joining it; or both through a relay.

#include <string>
#include <vector>

#include <sys/types.h>

struct OnlineSide {
  std::string dir;     // its game directory
  std::string script;  // its own player's keys
  std::vector<std::string> extra;  // more options
  pid_t pid = -1;
  int status = -1;     // -1: still running when the test gave up on it
  std::string errors;  // what it wrote on standard error
  std::vector<std::string> trace;
  long peakKb = 0;     // its largest resident size
};

// Starts the host on a port (0: any free one) and waits until it names it; returns the port, 0 when it named none.
int StartHost(OnlineSide& host, double until, int port = 0);
void StartGuest(OnlineSide& guest, int port, double until);
// Through the relay at the URL: the host opens a room and names its code (empty when it named none).
std::string StartRelayHost(OnlineSide& host, const std::string& relay, double until);
void StartRelayGuest(OnlineSide& guest, const std::string& relay, const std::string& code, double until);
// Waits up to seconds for the side to end, then kills it; reads its errors and trace.
void Finish(OnlineSide& side, double seconds);
// True once the side's process has ended (it is left for Finish to collect).
bool Ended(const OnlineSide& side);

// Both sides from start to end.
void PlayOnline(OnlineSide& host, OnlineSide& guest, double until, double seconds = 60);

// The input delay a side reported, in frames; 0 when it reported none.
int ReportedDelay(const OnlineSide& side);
