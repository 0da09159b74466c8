// The relay under load: ROOMS rooms at once, each side sending 35 small
// messages a second for SECONDS, each from a loopback address of its own.
// Reports the delay the trip through the relay adds (median, 99th percentile,
// with loopback and this program's own wake-ups included), the relay's CPU
// and its memory, and this program's CPU; ends with status 1 when a message
// was lost or a connection closed.
//
//   relay_load RELAY_PROGRAM [ROOMS [SECONDS]]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/raw_websocket.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kThreads = 8;  // few enough to stay awake, enough that none falls behind
constexpr double kMessagesPerSecond = 35;
constexpr std::size_t kMessageBytes = 24;  // about an input message's size
constexpr double kWarmupSeconds = 3;
constexpr double kDrainSeconds = 2;  // for the last messages to arrive

std::int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The relay's CPU time in seconds, from the kernel.
double CpuSeconds(pid_t pid) {
  std::string stat = FileText("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// How long the relay was ready to run but waited for a CPU, in seconds: on a
// busy machine that, not the relay, can be where the delay comes from.
double RunQueueSeconds(pid_t pid, pid_t thread) {
  std::istringstream fields(FileText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/schedstat"));
  double running = 0, waiting = 0;
  fields >> running >> waiting;
  return waiting / 1e9;
}

long MemoryKiB(pid_t pid, const std::string& name) {
  std::istringstream status(FileText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return 0;
}

struct Side {
  int fd = -1;
  std::string in;
  std::int64_t nextSend = 0;
};

struct Worker {
  std::atomic<pid_t> thread{0};  // for its time waiting for a CPU, which counts in the delays it measures
  std::vector<Side> sides;
  std::vector<std::uint32_t> delaysUs;
  long sent = 0, received = 0, closed = 0;
};

// Sends until end, then only reads until what was sent has come or drainEnd.
// Each stamp is taken at the send and at the read themselves, so that time
// this program spends on other sockets is not counted as the relay's.
void Run(Worker& worker, std::int64_t measureFrom, std::int64_t end, std::int64_t drainEnd) {
  worker.thread = static_cast<pid_t>(syscall(SYS_gettid));
  const int poller = epoll_create1(0);
  for (std::size_t i = 0; i < worker.sides.size(); ++i) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = i;
    epoll_ctl(poller, EPOLL_CTL_ADD, worker.sides[i].fd, &event);
  }
  const std::int64_t every = static_cast<std::int64_t>(1e9 / kMessagesPerSecond);
  std::vector<epoll_event> events(256);
  for (std::int64_t now = NowNs(); now < drainEnd && (now < end || worker.received < worker.sent); now = NowNs()) {
    const int ready = epoll_wait(poller, events.data(), static_cast<int>(events.size()), 1);
    for (int e = 0; e < ready; ++e) {
      Side& side = worker.sides[events[e].data.u64];
      char chunk[8192];
      const ssize_t got = recv(side.fd, chunk, sizeof chunk, 0);
      const std::int64_t arrived = NowNs();
      if (got <= 0) {
        ++worker.closed;
        epoll_ctl(poller, EPOLL_CTL_DEL, side.fd, nullptr);
        continue;
      }
      side.in.append(chunk, static_cast<std::size_t>(got));
      WebSocketFrame frame;
      while (TakeFrame(side.in, frame)) {
        if (frame.opcode == 8) ++worker.closed;
        if (frame.opcode != 2 || frame.payload.size() != kMessageBytes) continue;
        std::int64_t stamp = 0;
        std::memcpy(&stamp, frame.payload.data(), sizeof stamp);
        if (stamp < measureFrom || stamp >= end) continue;
        ++worker.received;
        worker.delaysUs.push_back(static_cast<std::uint32_t>((arrived - stamp) / 1000));
      }
    }
    for (Side& side : worker.sides) {
      const std::int64_t stamp = NowNs();
      if (side.nextSend > stamp || stamp >= end) continue;
      std::string message(kMessageBytes, '\0');
      std::memcpy(message.data(), &stamp, sizeof stamp);
      const std::string frame = ClientFrame(2, message);
      if (send(side.fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()) &&
          stamp >= measureFrom) {
        ++worker.sent;
      }
      side.nextSend += every;
    }
  }
  close(poller);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: relay_load RELAY_PROGRAM [ROOMS [SECONDS]]\n");
    return 2;
  }
  const int rooms = argc > 2 ? std::atoi(argv[2]) : 1000;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 60;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  char errors[] = "/tmp/relay-load-XXXXXX";
  const int errorsFd = mkstemp(errors);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errorsFd, 2);
  std::vector<std::string> arguments = {argv[1], "--port", "0", "--bind", "127.0.0.1"};
  std::vector<char*> relayArgv;
  for (std::string& argument : arguments) relayArgv.push_back(argument.data());
  relayArgv.push_back(nullptr);
  pid_t relay = 0;
  if (posix_spawn(&relay, argv[1], &actions, nullptr, relayArgv.data(), environ) != 0) {
    std::fprintf(stderr, "relay_load: cannot start %s\n", argv[1]);
    return 1;
  }
  int port = 0;
  for (int i = 0; i < 500 && port == 0; ++i) {
    std::smatch found;
    const std::string text = FileText(errors);
    if (std::regex_search(text, found, std::regex("port ([0-9]+)"))) port = std::stoi(found[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto stopRelay = [&] {
    kill(relay, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(relay, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(relay, SIGKILL);
    waitpid(relay, &status, 0);
    unlink(errors);
  };
  if (port == 0) {
    std::fprintf(stderr, "relay_load: the relay did not listen\n");
    stopRelay();
    return 1;
  }

  // Each room from an address of its own, as players are, within the relay's per-address limits.
  std::vector<Worker> workers(kThreads);
  const std::int64_t every = static_cast<std::int64_t>(1e9 / kMessagesPerSecond);
  for (int room = 0; room < rooms; ++room) {
    const std::string from = "127.2." + std::to_string(room / 250) + "." + std::to_string(room % 250 + 1);
    WebSocketClient host, guest;
    WebSocketFrame frame;
    if (!host.Open(port, "/host", from) || !host.Next(frame, 10'000) || frame.payload.rfind("room ", 0) != 0 ||
        !guest.Open(port, "/join/" + frame.payload.substr(5), from) || !guest.Next(frame, 10'000) ||
        frame.payload != "paired" || !host.Next(frame, 10'000) || frame.payload != "paired") {
      std::fprintf(stderr, "relay_load: room %d did not open and pair\n", room);
      stopRelay();
      return 1;
    }
    for (WebSocketClient* client : {&host, &guest}) {
      Side side;
      side.fd = client->fd;
      client->fd = -1;
      fcntl(side.fd, F_SETFL, fcntl(side.fd, F_GETFL) | O_NONBLOCK);
      side.nextSend = NowNs() + (every * ((room * 2 + (client == &guest)) % 97)) / 97;  // spread over the period
      workers[room % kThreads].sides.push_back(std::move(side));
    }
  }
  std::fprintf(stderr, "%d rooms paired; warming up %.0f s, then measuring %.0f s\n", rooms, kWarmupSeconds, seconds);
  const std::int64_t start = NowNs();
  const std::int64_t measureFrom = start + static_cast<std::int64_t>(kWarmupSeconds * 1e9);
  const std::int64_t end = measureFrom + static_cast<std::int64_t>(seconds * 1e9);
  const std::int64_t drainEnd = end + static_cast<std::int64_t>(kDrainSeconds * 1e9);
  std::vector<std::thread> threads;
  for (Worker& worker : workers) threads.emplace_back(Run, std::ref(worker), measureFrom, end, drainEnd);
  std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(measureFrom)));
  const double cpuBefore = CpuSeconds(relay), ownCpuBefore = CpuSeconds(getpid());
  const double queuedBefore = RunQueueSeconds(relay, relay);
  const auto ownQueued = [&workers] {
    double total = 0;
    for (Worker& worker : workers) total += RunQueueSeconds(getpid(), worker.thread);
    return total;
  };
  const double ownQueuedBefore = ownQueued();
  std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(end)));
  const double cpu = (CpuSeconds(relay) - cpuBefore) / seconds;
  const double ownCpu = (CpuSeconds(getpid()) - ownCpuBefore) / seconds;
  const double queued = (RunQueueSeconds(relay, relay) - queuedBefore) / seconds;
  const double ownQueuedShare = (ownQueued() - ownQueuedBefore) / seconds / kThreads;
  const long rss = MemoryKiB(relay, "VmRSS"), peak = MemoryKiB(relay, "VmHWM");
  for (std::thread& thread : threads) thread.join();

  std::vector<std::uint32_t> delays;
  long sent = 0, received = 0, closed = 0;
  for (Worker& worker : workers) {
    delays.insert(delays.end(), worker.delaysUs.begin(), worker.delaysUs.end());
    sent += worker.sent;
    received += worker.received;
    closed += worker.closed;
    for (Side& side : worker.sides) close(side.fd);
  }
  stopRelay();
  if (delays.empty()) {
    std::fprintf(stderr, "relay_load: no message came through\n");
    return 1;
  }
  std::sort(delays.begin(), delays.end());
  const auto at = [&delays](double share) { return delays[static_cast<std::size_t>(share * static_cast<double>(delays.size() - 1))] / 1000.0; };
  const long lost = sent - received;
  std::printf("rooms %d, %.0f s, %ld messages sent, %ld received (%.0f a second), %ld lost, %ld connections closed\n",
              rooms, seconds, sent, received, static_cast<double>(received) / seconds, lost, closed);
  std::printf("delay through the relay: median %.3f ms, 99th percentile %.3f ms, 99.9th %.3f ms, largest %.3f ms\n",
              at(0.5), at(0.99), at(0.999), at(1.0));
  std::printf("relay CPU %.1f %% of one core, ready but waiting for a CPU %.1f %% of the time; memory %ld KiB resident, %ld KiB at most\n",
              cpu * 100, queued * 100, rss, peak);
  std::printf("this program's CPU %.1f %% of one core in %d threads, each ready but waiting for a CPU %.1f %% of the time\n",
              ownCpu * 100, kThreads, ownQueuedShare * 100);
  return lost == 0 && closed == 0 ? 0 : 1;
}
