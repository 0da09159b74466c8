// The page's connection to the other player: a WebSocket to the relay, which
// pairs a host and a guest by a room code and then forwards each binary
// message unchanged. It is the page's only Connect(): a browser has no UDP.

#include <cstdint>
#include <deque>
#include <iostream>
#include <memory>

#include <emscripten.h>
#include <emscripten/websocket.h>

#include "platform/net/connect.h"
#include "platform/net/relay_url.h"
#include "platform/relay/relay_protocol.h"
#include "platform/relay/room_code.h"
#include "platform/web/web_wake.h"

namespace platform::web {
namespace {

using net::Bytes;
using net::Transport;

// The relay limits what a side may send each second: far fewer than this wait unread.
constexpr std::size_t kMaxWaiting = 4096;
// Before the pairing the relay says at most two short words; more is not a relay of ours.
constexpr std::size_t kMaxWords = 4;
constexpr std::size_t kLongestWord = 64;
constexpr int kConnectSliceMs = 50;
constexpr unsigned short kNormalClose = 1000;
constexpr unsigned short kOpen = 1;  // WebSocket.OPEN

// clang-format off
EM_JS(void, ShowRoomInPage, (const char* code), {
  Module.page.room(UTF8ToString(code));
});

// What the browser would refuse to open (it throws rather than fails): 0 when it can be opened.
EM_JS(int, UrlProblem, (const char* text), {
  let url;
  try {
    url = new URL(UTF8ToString(text));
  } catch (error) {
    return 1;
  }
  if (url.protocol !== 'ws:' && url.protocol !== 'wss:') return 1;
  if (url.hash) return 1;
  return location.protocol === 'https:' && url.protocol === 'ws:' ? 2 : 0;
});
// clang-format on

class RelayTransport : public Transport {
 public:
  explicit RelayTransport(EMSCRIPTEN_WEBSOCKET_T socket) : socket_(socket) {
    emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
    emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
  }
  ~RelayTransport() override { emscripten_websocket_delete(socket_); }

  // Until the relay pairs the two sides: the room's code for a host, then "paired".
  bool AwaitPairing(bool host, net::ConnectWait& wait, std::string& error);

  void Send(const Bytes& message, bool) override {
    // The relay may have begun closing before the page hears of it; the browser complains of a send then.
    unsigned short state = 0;
    emscripten_websocket_get_ready_state(socket_, &state);
    if (closed_ || message.empty() || state != kOpen) return;
    emscripten_websocket_send_binary(socket_, const_cast<std::uint8_t*>(message.data()),
                                     static_cast<std::uint32_t>(message.size()));
    figures_.bytesSent += message.size();
    ++figures_.packetsSent;
  }

  Event Receive(int ms, Bytes& message) override {
    if (inbox_.empty() && !closed_ && ms > 0) SleepOrWake(ms);
    if (!inbox_.empty()) {
      message = std::move(inbox_.front());
      inbox_.pop_front();
      return Event::Message;
    }
    return closed_ ? Event::Gone : Event::None;
  }

  void Close(int ms) override {
    if (closed_) return;
    // The browser still sends what is queued; the relay's close tells us it has gone.
    emscripten_websocket_close(socket_, kNormalClose, "");
    const double end = emscripten_get_now() + ms;
    while (!closed_ && emscripten_get_now() < end) SleepOrWake(end - emscripten_get_now());
  }

  net::TransportFigures Figures() const override { return figures_; }
  bool Lossless() const override { return true; }

 private:
  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    static_cast<RelayTransport*>(self)->Arrived(*event);
    return EM_TRUE;
  }
  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    auto& transport = *static_cast<RelayTransport*>(self);
    transport.closed_ = true;
    transport.closeReason_ = event->reason;
    // The lockstep says the other player left; the relay may have had another reason.
    if (transport.paired_ && transport.closeReason_ != "left") {
      std::cerr << "The relay ended the connection: " << transport.closeReason_ << std::endl;
    }
    Wake();
    return EM_TRUE;
  }

  void Arrived(const EmscriptenWebSocketMessageEvent& event) {
    if (event.isText) {
      // Text is the relay's own word, and it has nothing to say once the two are paired.
      if (!paired_ && text_.size() < kMaxWords) {
        text_.emplace_back(std::string(reinterpret_cast<const char*>(event.data)).substr(0, kLongestWord));
      }
    } else if (paired_) {
      if (inbox_.size() >= kMaxWaiting) {
        emscripten_websocket_close(socket_, kNormalClose, "");
        closed_ = true;
      } else if (event.numBytes > relay::kMaxMessageBytes) {
        inbox_.emplace_back();  // of no kind: the reader refuses it
      } else {
        inbox_.emplace_back(event.data, event.data + event.numBytes);
      }
    }
    Wake();
  }

  EMSCRIPTEN_WEBSOCKET_T socket_;
  std::deque<Bytes> inbox_;
  std::deque<std::string> text_;
  bool paired_ = false;
  bool closed_ = false;
  std::string closeReason_;
  net::TransportFigures figures_;
};

bool RelayTransport::AwaitPairing(bool host, net::ConnectWait& wait, std::string& error) {
  std::string shown = "Connecting to the relay";
  bool roomGiven = !host;
  for (;;) {
    while (!text_.empty()) {
      const std::string word = std::move(text_.front());
      text_.pop_front();
      if (roomGiven && word == relay::kPaired) {
        paired_ = true;
        return true;
      }
      const std::string code = word.rfind(relay::kRoomPrefix, 0) == 0
                                   ? relay::NormalRoomCode(std::string_view(word).substr(relay::kRoomPrefix.size()))
                                   : "";
      if (!roomGiven && !code.empty()) {
        roomGiven = true;
        ShowRoomInPage(code.c_str());
        shown = "Room " + code + " - waiting for other player";
        continue;
      }
      error = "the relay said something unexpected";
      return false;
    }
    if (closed_) {
      error = closeReason_.empty() ? "the relay cannot be reached or closed the connection"
                                   : "the relay closed the connection: " + closeReason_;
      return false;
    }
    if (!wait.KeepWaiting(shown)) {
      error = "gave up waiting for the other player";
      return false;
    }
    SleepOrWake(kConnectSliceMs);
  }
}

}  // namespace

}  // namespace platform::web

namespace platform::net {

std::unique_ptr<Transport> Connect(const OnlineOptions& online, ConnectWait& wait, std::string& error) {
  const bool host = online.role == OnlineOptions::Role::Host;
  const std::string code = relay::NormalRoomCode(online.address);
  if (!host && code.empty()) {
    error = "a room code is 6 letters and digits";
    return nullptr;
  }
  RelayUrl parsed;
  if (!ParseRelayUrl(online.relay, parsed, error)) return nullptr;
  std::string url = online.relay;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += host ? std::string(relay::kHostPath) : std::string(relay::kJoinPath) + code;
  switch (web::UrlProblem(url.c_str())) {
    case 0: break;
    case 2: error = "a page served over https:// needs a wss:// relay"; return nullptr;
    default: error = "the browser cannot open " + url; return nullptr;
  }
  EmscriptenWebSocketCreateAttributes attributes;
  emscripten_websocket_init_create_attributes(&attributes);
  attributes.url = url.c_str();
  const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
  if (socket <= 0) {
    error = "the page cannot open a WebSocket to " + url;
    return nullptr;
  }
  auto transport = std::make_unique<web::RelayTransport>(socket);
  if (!transport->AwaitPairing(host, wait, error)) {
    transport->Close(0);
    return nullptr;
  }
  return transport;
}

}  // namespace platform::net
