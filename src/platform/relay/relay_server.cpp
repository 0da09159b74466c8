#include "platform/relay/relay_server.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ev.h>
#include <libwebsockets.h>
#include <sys/resource.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/relay/relay_limits.h"
#include "platform/relay/relay_protocol.h"
#include "platform/relay/room_code.h"

namespace relay {
namespace {

using Bytes = std::vector<unsigned char>;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A rate: spending draws on an allowance that refills with time, up to its burst.
struct Allowance {
  Allowance(double perSecond, double burst) : tokens(burst), perSecond(perSecond), burst(burst), at(Now()) {}
  void Refill(double now) {
    tokens = std::min(burst, tokens + (now - at) * perSecond);
    at = now;
  }
  bool Spend(double amount, double now) {
    Refill(now);
    if (tokens < amount) return false;
    tokens -= amount;
    return true;
  }
  double tokens, perSecond, burst, at;
};

struct Room;

struct Outgoing {
  bool text = false;
  Bytes bytes;  // LWS_PRE spare bytes, then the message
};

struct Client {
  lws* wsi = nullptr;
  std::string address;
  Room* room = nullptr;
  std::string joinCode;  // a join waiting for its turn
  std::deque<Outgoing> queue;
  std::size_t queuedBytes = 0;
  std::size_t unchecked = 0;  // written straight out since the last look at the socket
  Bytes partial;  // a message arriving in pieces
  Allowance messages{kMessagesPerSecond, kMessagesPerSecond};
  Allowance bytes{kBytesPerSecond, kBytesPerSecond};
  double heard = 0;
  std::optional<CloseReason> closing;
};

struct Room {
  std::string code;
  Client* host = nullptr;
  Client* guest = nullptr;
  std::string hostAddress;
  double opened = 0, joined = 0;
  std::uint64_t fromHost = 0, fromGuest = 0;
};

struct AddressUse {
  int connections = 0;
  int rooms = 0;
  Allowance joins{1 / kJoinSecondsEach, kJoinBurst};
};

struct Relay {
  lws_context* context = nullptr;
  std::unordered_map<std::string, Room> rooms;
  std::unordered_map<std::string, AddressUse> addresses;
  std::unordered_set<Client*> clients;
  bool stopping = false;
  lws_sorted_usec_list_t sweep{};
};

volatile std::sig_atomic_t stopAsked = 0;
lws_context* signalledContext = nullptr;

void AskToStop(int) {
  stopAsked = 1;
  if (signalledContext != nullptr) lws_cancel_service(signalledContext);
}

void Close(Client& client, const CloseReason& reason) {
  if (!client.closing) client.closing = reason;
  lws_callback_on_writable(client.wsi);
  // The close goes out when the client can take it; one that cannot is cut off all the same.
  lws_set_timeout(client.wsi, PENDING_TIMEOUT_USER_OK, reason.code == kNotReading.code ? LWS_TO_KILL_ASYNC : kCloseSeconds);
}

void Queue(Client& client, bool text, const unsigned char* data, std::size_t size) {
  if (client.closing) return;
  if (client.queuedBytes + size > kMaxQueuedBytes) return Close(client, kNotReading);
  Outgoing message;
  message.text = text;
  message.bytes.resize(LWS_PRE + size);
  std::copy(data, data + size, message.bytes.begin() + LWS_PRE);
  // Straight out when nothing waits before it: a trip through the event loop
  // for every message would cost several system calls more. Whether the
  // client takes them is asked (a system call too) once every few KiB.
  if (client.queue.empty() && (client.unchecked < kUncheckedBytes || !lws_send_pipe_choked(client.wsi))) {
    if (client.unchecked >= kUncheckedBytes) client.unchecked = 0;
    client.unchecked += size;
    if (lws_write(client.wsi, message.bytes.data() + LWS_PRE, size, text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY) <
        static_cast<int>(size)) {
      Close(client, kNotReading);
    }
    return;
  }
  client.queue.push_back(std::move(message));
  client.queuedBytes += size;
  lws_callback_on_writable(client.wsi);
}

void QueueText(Client& client, std::string_view text) {
  Queue(client, true, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void LogRoom(const Room& room, double now, std::string_view why) {
  if (room.joined == 0) {
    std::fprintf(stderr, "Room %s opened, never joined, closed after %.1f s (%.*s)\n", room.code.c_str(),
                 now - room.opened, static_cast<int>(why.size()), why.data());
    return;
  }
  std::fprintf(stderr, "Room %s opened, joined after %.1f s, closed after %.1f s (%.*s); %llu bytes from the host, %llu from the guest\n",
               room.code.c_str(), room.joined - room.opened, now - room.opened, static_cast<int>(why.size()), why.data(),
               static_cast<unsigned long long>(room.fromHost), static_cast<unsigned long long>(room.fromGuest));
}

void OpenRoom(Relay& relay, Client& client) {
  AddressUse& use = relay.addresses[client.address];
  if (use.rooms >= kRoomsPerAddress) return Close(client, kTooMany);
  std::string code;
  for (int tries = 0; tries < 8 && (code.empty() || relay.rooms.count(code) != 0); ++tries) code = NewRoomCode();
  if (code.empty() || relay.rooms.count(code) != 0) return Close(client, kStopping);
  Room& room = relay.rooms[code];
  room.code = code;
  room.host = &client;
  room.hostAddress = client.address;
  room.opened = Now();
  ++use.rooms;
  client.room = &room;
  QueueText(client, std::string(kRoomPrefix) + code);
}

void JoinNow(Relay& relay, Client& client, std::string_view text) {
  const auto found = relay.rooms.find(NormalRoomCode(text));
  if (found == relay.rooms.end()) return Close(client, kUnknownRoom);
  Room& room = found->second;
  if (room.guest != nullptr) return Close(client, kFullRoom);
  room.guest = &client;
  room.joined = Now();
  client.room = &room;
  client.heard = room.host->heard = room.joined;
  QueueText(*room.host, kPaired);
  QueueText(client, kPaired);
}

// Every attempt draws on its address's allowance; past it the answer waits its
// turn, and the connections an address may hold bound how many wait.
void Join(Relay& relay, Client& client, std::string_view code) {
  Allowance& joins = relay.addresses[client.address].joins;
  joins.Refill(Now());
  const double wait = (1 - joins.tokens) * kJoinSecondsEach;
  joins.tokens -= 1;
  if (wait <= 0) return JoinNow(relay, client, code);
  client.joinCode = code;
  lws_set_timer_usecs(client.wsi, static_cast<lws_usec_t>(wait * 1e6));
}

void Open(Relay& relay, lws* wsi, Client*& slot) {
  slot = new Client;
  Client& client = *slot;
  client.wsi = wsi;
  client.heard = Now();
  relay.clients.insert(&client);
  // Left to itself the kernel would let megabytes wait for a client that does not read.
  const int sendBytes = kSocketSendBytes;
  setsockopt(lws_get_socket_fd(wsi), SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
  char address[64] = "";
  lws_get_peer_simple(wsi, address, sizeof address);
  client.address = address;
  AddressUse& use = relay.addresses[client.address];
  ++use.connections;
  if (relay.stopping) return Close(client, kStopping);
  if (relay.clients.size() > static_cast<std::size_t>(kMaxClients) || use.connections > kConnectionsPerAddress) {
    return Close(client, kTooMany);
  }
  char uri[64] = "";
  if (lws_hdr_copy(wsi, uri, sizeof uri, WSI_TOKEN_GET_URI) < 0) return Close(client, kBadRequest);
  const std::string_view path = uri;
  if (path == kHostPath) return OpenRoom(relay, client);
  if (path.substr(0, kJoinPath.size()) == kJoinPath) return Join(relay, client, path.substr(kJoinPath.size()));
  Close(client, kBadRequest);
}

void Take(Client& client, lws* wsi, const unsigned char* data, std::size_t size) {
  if (client.closing) return;
  const double now = Now();
  client.heard = now;
  if (!lws_frame_is_binary(wsi)) return Close(client, kBadRequest);
  if (client.partial.size() + size > kMaxMessageBytes) return Close(client, kTooBig);
  client.partial.insert(client.partial.end(), data, data + size);
  if (!lws_is_final_fragment(wsi)) return;
  Bytes message;
  message.swap(client.partial);
  if (!client.messages.Spend(1, now) || !client.bytes.Spend(static_cast<double>(message.size()), now)) {
    return Close(client, kTooFast);
  }
  Room* room = client.room;
  if (room == nullptr || room->guest == nullptr) return;  // nobody to forward to yet
  const bool fromHost = room->host == &client;
  Client* other = fromHost ? room->guest : room->host;
  if (other == nullptr) return;
  (fromHost ? room->fromHost : room->fromGuest) += message.size();
  Queue(*other, false, message.data(), message.size());
}

int Write(Client& client) {
  // Messages already forwarded reach a side that is told the other left.
  if (client.closing && (client.queue.empty() || client.closing->code != kLeft.code)) {
    lws_close_reason(client.wsi, static_cast<lws_close_status>(client.closing->code),
                     reinterpret_cast<unsigned char*>(const_cast<char*>(client.closing->text.data())),
                     client.closing->text.size());
    return -1;
  }
  while (!client.queue.empty() && !lws_send_pipe_choked(client.wsi)) {
    Outgoing& message = client.queue.front();
    const std::size_t size = message.bytes.size() - LWS_PRE;
    if (lws_write(client.wsi, message.bytes.data() + LWS_PRE, size, message.text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY) <
        static_cast<int>(size)) {
      return -1;
    }
    client.queuedBytes -= size;
    client.queue.pop_front();
  }
  if (client.queue.empty()) client.unchecked = 0;
  if (!client.queue.empty() || client.closing) lws_callback_on_writable(client.wsi);
  return 0;
}

void Forget(Relay& relay, Client* client) {
  if (client == nullptr) return;
  relay.clients.erase(client);
  --relay.addresses[client->address].connections;
  if (Room* room = client->room) {
    Client* other = room->host == client ? room->guest : room->host;
    const double now = Now();
    if (other != nullptr) {
      other->room = nullptr;
      Close(*other, kLeft);
    }
    std::string why = client->closing ? std::string(client->closing->text) : room->host == client ? "host left" : "guest left";
    if (relay.stopping) why = kStopping.text;
    LogRoom(*room, now, why);
    --relay.addresses[room->hostAddress].rooms;
    relay.rooms.erase(room->code);
  }
  delete client;
}

int Health(lws* wsi, std::string_view path) {
  if (path != kHealthPath) {
    if (lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr) != 0) return -1;
    return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
  }
  unsigned char buffer[LWS_PRE + 512];
  unsigned char* start = buffer + LWS_PRE;
  unsigned char* position = start;
  unsigned char* end = buffer + sizeof buffer - 1;
  if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, "text/plain", 3, &position, end) != 0 ||
      lws_finalize_write_http_header(wsi, start, &position, end) != 0) {
    return 1;
  }
  lws_callback_on_writable(wsi);
  return 0;
}

int HealthBody(lws* wsi) {
  unsigned char buffer[LWS_PRE + 3];
  std::copy_n("ok\n", 3, buffer + LWS_PRE);
  if (lws_write(wsi, buffer + LWS_PRE, 3, LWS_WRITE_HTTP_FINAL) != 3) return 1;
  return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
}

// What the library keeps for each connection: our client, once it is one.
struct Session {
  Client* client;
};

int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t size) {
  Relay& relay = *static_cast<Relay*>(lws_context_user(lws_get_context(wsi)));
  // Only a WebSocket's own callbacks have a session; the others get none.
  Session* session = static_cast<Session*>(user);
  switch (reason) {
    case LWS_CALLBACK_HTTP:
      return Health(wsi, static_cast<const char*>(in));
    case LWS_CALLBACK_HTTP_WRITEABLE:
      return HealthBody(wsi);
    case LWS_CALLBACK_ESTABLISHED:
      Open(relay, wsi, session->client);
      return 0;
    case LWS_CALLBACK_RECEIVE:
      if (session->client != nullptr) Take(*session->client, wsi, static_cast<const unsigned char*>(in), size);
      return 0;
    case LWS_CALLBACK_SERVER_WRITEABLE:
      return session->client != nullptr ? Write(*session->client) : -1;
    case LWS_CALLBACK_TIMER:
      if (session->client != nullptr && !session->client->closing) {
        JoinNow(relay, *session->client, session->client->joinCode);
      }
      return 0;
    case LWS_CALLBACK_CLOSED:
      Forget(relay, session->client);
      session->client = nullptr;
      return 0;
    default:
      return lws_callback_http_dummy(wsi, reason, user, in, size);
  }
}

// Once a second: ends the silent, and forgets addresses that hold nothing.
void Sweep(lws_sorted_usec_list_t* sul) {
  Relay& relay = *lws_container_of(sul, Relay, sweep);
  const double now = Now();
  for (Client* client : relay.clients) {
    const bool alone = client->room != nullptr && client->room->guest == nullptr;
    if (!client->closing && now - client->heard > (alone ? kGuestWaitSeconds : kIdleSeconds)) Close(*client, kTimeout);
  }
  for (auto use = relay.addresses.begin(); use != relay.addresses.end();) {
    use->second.joins.Refill(now);
    const bool idle = use->second.connections == 0 && use->second.rooms == 0 && use->second.joins.tokens >= kJoinBurst;
    use = idle ? relay.addresses.erase(use) : std::next(use);
  }
  lws_sul_schedule(relay.context, 0, &relay.sweep, Sweep, LWS_US_PER_SEC);
}

// lws listens on every address when told one that is not this machine's;
// a numeric address is tried here first, so that --bind never widens.
bool CanBind(const std::string& address) {
  addrinfo hints{};
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), "0", &hints, &found) != 0) return true;  // an interface's name: lws looks it up
  const int probe = socket(found->ai_family, SOCK_STREAM, 0);
  const bool bound = probe >= 0 && bind(probe, found->ai_addr, found->ai_addrlen) == 0;
  if (probe >= 0) close(probe);
  freeaddrinfo(found);
  return bound;
}

// Each client is a file descriptor; the default limit would cap the relay far below its own.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 2 * kMaxClients + 256);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int RunRelay(const RelaySettings& settings) {
  RaiseFileLimit();
  lws_set_log_level(LLL_ERR, nullptr);
  static const lws_protocols protocols[] = {
      {"gravlok-relay", Callback, sizeof(Session), 4096, 0, nullptr, 0},
      {nullptr, nullptr, 0, 0, 0, nullptr, 0},
  };
  Relay relay;
  lws_context_creation_info info{};
  info.port = settings.port;
  info.iface = settings.bind.empty() ? nullptr : settings.bind.c_str();
  // An IPv4 address is looked for among IPv6 ones otherwise, and not found.
  in_addr ipv4{};
  if (inet_pton(AF_INET, settings.bind.c_str(), &ipv4) == 1) info.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
  info.protocols = protocols;
  info.user = &relay;
  info.timeout_secs = kHandshakeSeconds;
  // No fd_limit_per_thread: one below the file limit turns lws's table from
  // descriptor to connection into a search through every slot, on every event.
  // poll() looks at every connection on every wake-up; with thousands of them
  // that, not forwarding, is most of the work. epoll looks at the ready ones.
  struct ev_loop* loop = ev_loop_new(EVBACKEND_EPOLL);
  if (loop == nullptr) {
    std::fprintf(stderr, "gravlok-relay: cannot make an event loop\n");
    return 1;
  }
  void* loops[] = {loop};
  info.options |= LWS_SERVER_OPTION_LIBEV;
  info.foreign_loops = loops;
  if (!settings.certFile.empty()) {
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_cert_filepath = settings.certFile.c_str();
    info.ssl_private_key_filepath = settings.keyFile.c_str();
  }
  relay.context = settings.bind.empty() || CanBind(settings.bind) ? lws_create_context(&info) : nullptr;
  lws_vhost* vhost = relay.context != nullptr ? lws_get_vhost_by_name(relay.context, "default") : nullptr;
  // lws waits for an interface that is not there yet; a relay told to use one that is not should say so.
  if (vhost == nullptr || lws_get_vhost_listen_port(vhost) <= 0) {
    std::fprintf(stderr, "gravlok-relay: cannot listen on port %d%s%s\n", settings.port,
                 settings.bind.empty() ? "" : " of ", settings.bind.c_str());
    if (relay.context != nullptr) lws_context_destroy(relay.context);
    ev_loop_destroy(loop);
    return 1;
  }
  signalledContext = relay.context;
  std::signal(SIGTERM, AskToStop);
  std::signal(SIGINT, AskToStop);
  std::signal(SIGPIPE, SIG_IGN);
  std::fprintf(stderr, "Relay listening on %s port %d%s\n", settings.bind.empty() ? "*" : settings.bind.c_str(),
               lws_get_vhost_listen_port(vhost), settings.certFile.empty() ? "" : " (TLS)");
  lws_sul_schedule(relay.context, 0, &relay.sweep, Sweep, LWS_US_PER_SEC);
  while (!stopAsked) ev_run(loop, EVRUN_ONCE);
  relay.stopping = true;
  for (Client* client : relay.clients) Close(*client, kStopping);
  const double end = Now() + kStopSeconds;
  while (!relay.clients.empty() && Now() < end) ev_run(loop, EVRUN_ONCE);
  lws_sul_cancel(&relay.sweep);
  signalledContext = nullptr;
  lws_context_destroy(relay.context);
  ev_loop_destroy(loop);
  std::fprintf(stderr, "Relay stopped\n");
  return 0;
}

}  // namespace relay
