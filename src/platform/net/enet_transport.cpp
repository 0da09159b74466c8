#include "platform/net/enet_transport.h"

#include <chrono>

#include <enet/enet.h>

namespace platform::net {
namespace {

constexpr int kChannels = 2;
constexpr int kReliableChannel = 0;
constexpr int kInputChannel = 1;
// A message bigger than this is no message of ours.
constexpr std::size_t kMaxMessage = 8192;
// Our own rules end a session (the start's deadline, the 10 s silence); ENet
// must never drop the peer first. It drops it once one reliable message has
// gone unacknowledged this long, however much else arrives, and it doubles the
// wait between resends: at 20 % loss a picture check unlucky six times running
// reached 15 s while play went on. So this is far beyond any session's rules.
constexpr enet_uint32 kEnetTimeoutMs = 10 * 60'000;
// A host that has not answered by then is not there.
constexpr int kJoinSeconds = 10;
// ENet resends a reliable message after its round trip guess, doubling the
// wait each time, and guesses 500 ms before it has measured anything: on a
// lossy line the start's few messages then wait seconds apart, past the
// start's limit. A short first guess resends them often while it matters.
constexpr enet_uint32 kFirstRoundTripGuessMs = 100;

struct Library {
  Library() { ok = enet_initialize() == 0; }
  ~Library() {
    if (ok) enet_deinitialize();
  }
  bool ok = false;
};

bool StartEnet(std::string& error) {
  static Library library;
  if (!library.ok) error = "cannot start the network";
  return library.ok;
}

// Keys go unreliable and are repeated until acknowledged; ENet's throttle must
// not drop them on top of the network's losses.
void Tune(ENetPeer* peer) {
  enet_peer_timeout(peer, 0, kEnetTimeoutMs, kEnetTimeoutMs);
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
}

// Before the connection is made, so the connect and the greetings are resent soon.
void Prime(ENetPeer* peer) {
  peer->roundTripTime = kFirstRoundTripGuessMs;
  peer->roundTripTimeVariance = 0;
  enet_peer_timeout(peer, 0, kEnetTimeoutMs, kEnetTimeoutMs);
}

struct Enet {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool gone = false;
  Enet() = default;
  Enet(const Enet&) = delete;
  Enet& operator=(const Enet&) = delete;
  ~Enet() {
    if (host != nullptr) enet_host_destroy(host);
  }
};

class EnetTransport : public Transport {
 public:
  explicit EnetTransport(std::unique_ptr<Enet> enet) : enet_(std::move(enet)) {}
  void Send(const Bytes& message, bool reliable) override;
  Event Receive(int ms, Bytes& message) override;
  void Close(int ms) override;
  TransportFigures Figures() const override {
    return {enet_->host->totalSentData, enet_->host->totalSentPackets};
  }
  bool Lossless() const override { return false; }

 private:
  std::unique_ptr<Enet> enet_;
};

}  // namespace

std::unique_ptr<Transport> HostDirect(int port, ConnectWait& wait, std::string& error) {
  if (!StartEnet(error)) return nullptr;
  auto enet = std::make_unique<Enet>();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = static_cast<enet_uint16>(port);
  enet->host = enet_host_create(&address, 1, kChannels, 0, 0);
  if (enet->host == nullptr) {
    error = "cannot open port " + std::to_string(port);
    return nullptr;
  }
  // Port 0 takes any free port; the message names the one taken.
  if (port == 0 && enet_socket_get_address(enet->host->socket, &address) == 0) port = address.port;
  const std::string message = "Waiting on port " + std::to_string(port);
  ENetPeer& next = enet->host->peers[0];
  while (wait.KeepWaiting(message)) {
    // A caller that went away leaves the peer reset to ENet's own guesses.
    if (next.state == ENET_PEER_STATE_DISCONNECTED) Prime(&next);
    ENetEvent event;
    if (enet_host_service(enet->host, &event, 50) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      enet->peer = event.peer;
      Tune(enet->peer);
      return std::make_unique<EnetTransport>(std::move(enet));
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
  }
  error = "gave up waiting";
  return nullptr;
}

std::unique_ptr<Transport> JoinDirect(const std::string& hostName, int port, ConnectWait& wait, std::string& error) {
  if (!StartEnet(error)) return nullptr;
  auto enet = std::make_unique<Enet>();
  enet->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
  ENetAddress address{};
  if (enet->host == nullptr || enet_address_set_host(&address, hostName.c_str()) != 0) {
    error = "cannot find " + hostName;
    return nullptr;
  }
  address.port = static_cast<enet_uint16>(port);
  enet->peer = enet_host_connect(enet->host, &address, kChannels, 0);
  if (enet->peer == nullptr) {
    error = "cannot reach " + hostName;
    return nullptr;
  }
  Prime(enet->peer);
  const std::string message = "Connecting to " + hostName + " port " + std::to_string(port);
  const std::string nobody = "no game is hosted at " + hostName + " port " + std::to_string(port);
  // ENet itself would keep trying for half a minute.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kJoinSeconds);
  while (wait.KeepWaiting(message)) {
    if (std::chrono::steady_clock::now() >= end) {
      error = nobody;
      return nullptr;
    }
    ENetEvent event;
    if (enet_host_service(enet->host, &event, 50) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      Tune(enet->peer);
      return std::make_unique<EnetTransport>(std::move(enet));
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      error = nobody;
      return nullptr;
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
  }
  error = "gave up connecting";
  return nullptr;
}

void EnetTransport::Send(const Bytes& message, bool reliable) {
  if (enet_->gone) return;
  ENetPacket* packet = enet_packet_create(message.data(), message.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(enet_->peer, reliable ? kReliableChannel : kInputChannel, packet) != 0) {
    enet_packet_destroy(packet);
  }
  enet_host_flush(enet_->host);
}

Transport::Event EnetTransport::Receive(int ms, Bytes& message) {
  if (enet_->gone) return Event::Gone;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    ENetEvent event;
    if (enet_host_service(enet_->host, &event, static_cast<enet_uint32>(std::max<long long>(0, left))) <= 0) {
      return Event::None;
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      enet_->gone = true;
      return Event::Gone;
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
    const bool fits = event.packet->dataLength <= kMaxMessage;
    if (fits) message.assign(event.packet->data, event.packet->data + event.packet->dataLength);
    enet_packet_destroy(event.packet);
    if (!fits) message.clear();  // an empty message is of no kind: the reader refuses it
    return Event::Message;
  }
}

void EnetTransport::Close(int ms) {
  if (enet_->gone) return;
  enet_peer_disconnect_later(enet_->peer, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  ENetEvent event;
  while (std::chrono::steady_clock::now() < end) {
    if (enet_host_service(enet_->host, &event, 20) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
  }
  enet_peer_reset(enet_->peer);
  enet_->gone = true;
}

}  // namespace platform::net
