/*
 * Plays the session over one WebSocket to a relay, driven by libwebsockets on the caller's own
 * thread. Pair opens the connection and serves it until the relay reports a partner, then hands
 * the Link to a RelayTransport. Nothing moves between calls: Send, Receive and Close each run
 * ServeUntil, which lets lws call Callback, and that fills or drains the queues in Link. Text
 * messages are the relay's notices and binary ones are the other player's. The transport and the
 * callbacks share the Link, whose address must not change while the context lives.
 */
#include "platform/net/relay_transport.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#ifdef _WIN32
// Before the TLS library's headers, which undo the names it takes from them.
#include <winsock2.h>
#include <wincrypt.h>
#endif
#include <libwebsockets.h>
#include <openssl/x509_vfy.h>
#ifndef _WIN32
#include <poll.h>
#endif

#include "platform/relay/relay_protocol.h"
#include "platform/relay/room_code.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// Waits up to ms for the socket to have bytes to read, or room to write when asked.
void WaitOnSocket(lws_sockfd_type socket, bool writing, int ms) {
  const short events = static_cast<short>(POLLIN | (writing ? POLLOUT : 0));
#ifdef _WIN32
  WSAPOLLFD entry{socket, events, 0};
  ::WSAPoll(&entry, 1, ms);
#else
  pollfd entry{socket, events, 0};
  ::poll(&entry, 1, ms);
#endif
}

#ifdef _WIN32
// OpenSSL on Windows has no certificate folder to trust: the system's own roots are taken instead.
void TrustSystemRoots(SSL_CTX* tls) {
  HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
  if (roots == nullptr) return;
  X509_STORE* trusted = SSL_CTX_get_cert_store(tls);
  // Each call frees the certificate passed to it, so the loop releases nothing itself, even when
  // it skips one OpenSSL cannot read.
  for (PCCERT_CONTEXT root = CertEnumCertificatesInStore(roots, nullptr); root != nullptr;
       root = CertEnumCertificatesInStore(roots, root)) {
    const unsigned char* der = root->pbCertEncoded;
    X509* certificate = d2i_X509(nullptr, &der, static_cast<long>(root->cbCertEncoded));
    if (certificate == nullptr) continue;
    X509_STORE_add_cert(trusted, certificate);
    X509_free(certificate);
  }
  CertCloseStore(roots, 0);
}
#endif

// What one WebSocket to the relay has seen; lws calls back into it.
struct Link {
  lws_context* context = nullptr;
  lws* wsi = nullptr;
  std::string room;  // the code the relay gave the host
  bool paired = false;
  bool gone = false;
  bool closing = false;
  std::string whyGone;  // the relay's reason, or what went wrong on the way
  bool closedByRelay = false;
  std::deque<Bytes> in;
  Bytes partial;
  bool oversized = false;
  std::deque<Bytes> out;  // LWS_PRE spare bytes, then the message
  TransportFigures figures;
  bool established = false;

  Link() = default;
  // The context holds this object's address as its user data, so a copy would leave callbacks
  // pointing at the wrong one and destroy the context twice.
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() {
    // Runs before the members are destroyed, so callbacks lws makes while closing still find the
    // queues and strings intact.
    if (context != nullptr) lws_context_destroy(context);
  }
};

// Runs the connection until done() holds or ms have passed. lws's own wait
// ignores its timeout, so the wait is a poll of the socket of our own.
template <typename Done>
void ServeUntil(Link& link, int ms, Done done) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    lws_service(link.context, -1);  // only what is ready
    // Tested after serving, so a call with ms 0 still makes one pass over what is ready.
    if (done()) return;
    // Rounded up: 0.4 ms left counts as 1, where rounding down would end the wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    const lws_sockfd_type fd = link.wsi != nullptr ? lws_get_socket_fd(link.wsi) : LWS_SOCK_INVALID;
    // Zero when lws holds work of its own, such as TLS bytes already read.
    const int wait = lws_service_adjust_timeout(link.context, static_cast<int>(std::min<long long>(left, 1000)), 0);
    if (fd == LWS_SOCK_INVALID) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, 10)));  // no socket yet to wait on
      continue;
    }
    // Writability is watched while connecting, with messages queued or with a close to send; at
    // other times a free socket would be writable at once and turn the wait into a busy loop.
    WaitOnSocket(fd, !link.established || !link.out.empty() || link.closing, wait);
  }
}

void TakeText(Link& link, const std::string& text) {
  if (text.rfind(relay::kRoomPrefix, 0) == 0) link.room = relay::NormalRoomCode(text.substr(relay::kRoomPrefix.size()));
  if (text == relay::kPaired) link.paired = true;
}

void TakeBinary(Link& link, lws* wsi, const unsigned char* data, std::size_t size) {
  // Once set, the flag drops the remaining fragments too, so partial never grows past the limit
  // and the message still ends at its final fragment.
  if (link.partial.size() + size > relay::kMaxMessageBytes) link.oversized = true;
  if (!link.oversized) link.partial.insert(link.partial.end(), data, data + size);
  if (!lws_is_final_fragment(wsi)) return;
  if (link.oversized) link.partial.clear();  // an empty message is of no kind: the reader refuses it
  link.in.push_back(std::move(link.partial));
  link.partial.clear();
  link.oversized = false;
}

// Sends queued messages while the socket takes them; 0 keeps the connection and -1 makes lws close
// it.
int Write(Link& link, lws* wsi) {
  while (!link.out.empty() && !lws_send_pipe_choked(wsi)) {
    Bytes& message = link.out.front();
    const std::size_t size = message.size() - LWS_PRE;
    // lws builds the frame header in the LWS_PRE bytes before the pointer, which is why Send
    // reserves them.
    if (lws_write(wsi, message.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size)) return -1;
    link.out.pop_front();
  }
  if (!link.out.empty()) {
    lws_callback_on_writable(wsi);
    return 0;
  }
  // Reached only with the queue empty, so everything sent before Close goes out ahead of the close
  // frame.
  if (!link.closing) return 0;
  static const char bye[] = "bye";
  lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, reinterpret_cast<unsigned char*>(const_cast<char*>(bye)), 3);
  return -1;
}

int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t size) {
  lws_context* context = lws_get_context(wsi);
  Link* link = context != nullptr ? static_cast<Link*>(lws_context_user(context)) : nullptr;
  if (link == nullptr) return lws_callback_http_dummy(wsi, reason, nullptr, in, size);
  switch (reason) {
#ifdef _WIN32
    case LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS:
      TrustSystemRoots(static_cast<SSL_CTX*>(user));
      return 0;
#endif
    case LWS_CALLBACK_CLIENT_RECEIVE:
      if (lws_frame_is_binary(wsi)) {
        TakeBinary(*link, wsi, static_cast<const unsigned char*>(in), size);
      } else {
        TakeText(*link, std::string(static_cast<const char*>(in), size));
      }
      return 0;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      link->established = true;
      return 0;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
      return Write(*link, wsi);
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
      // Two bytes of close code, then the reason.
      link->closedByRelay = true;
      // A payload of 5 bytes leaves a reason of 3; with 2 or fewer there is none and whyGone stays
      // as it was.
      if (size > 2) link->whyGone.assign(static_cast<const char*>(in) + 2, size - 2);
      return 0;
    case LWS_CALLBACK_OPENSSL_PERFORM_SERVER_CERT_VERIFICATION:
      // lws refuses the certificate itself; its own text for that says nothing a player can act on.
      if (size == 0 && link->whyGone.empty()) {
        // In this event size is the verification result, 0 for failure, and user is OpenSSL's
        // verification context.
        const int why = X509_STORE_CTX_get_error(static_cast<X509_STORE_CTX*>(user));
        link->whyGone = std::string("its certificate is not trusted (") + X509_verify_cert_error_string(why) + ")";
      }
      return 0;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
      if (link->whyGone.empty()) {
        link->whyGone = in != nullptr ? std::string(static_cast<const char*>(in), size) : "no answer";
      }
      link->gone = true;
      // lws frees the connection after this event, so the pointer must not outlive it; Send and
      // Close test gone before using wsi.
      link->wsi = nullptr;
      return 0;
    case LWS_CALLBACK_CLIENT_CLOSED:
      link->gone = true;
      link->wsi = nullptr;
      return 0;
    default:
      return lws_callback_http_dummy(wsi, reason, nullptr, in, size);
  }
}

// Messages longer than the 4096-byte receive buffer arrive in pieces, which TakeBinary joins; the
// empty entry ends the list.
const lws_protocols kProtocols[] = {
    {"gravlok", Callback, 0, 4096, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

class RelayTransport : public Transport {
 public:
  explicit RelayTransport(std::unique_ptr<Link> link) : link_(std::move(link)) {}

  // The reliable flag is ignored, since a WebSocket over TCP delivers in order and without loss.
  void Send(const Bytes& message, bool) override {
    if (link_->gone || link_->closing) return;
    Bytes framed(LWS_PRE);
    framed.insert(framed.end(), message.begin(), message.end());
    link_->out.push_back(std::move(framed));
    link_->figures.bytesSent += message.size();
    ++link_->figures.packetsSent;
    lws_callback_on_writable(link_->wsi);
    // One pass without waiting, so the message can leave now; what the socket does not take goes
    // out in a later call.
    ServeUntil(*link_, 0, [] { return false; });
  }

  Event Receive(int ms, Bytes& message) override {
    Link& link = *link_;
    ServeUntil(link, ms, [&link] { return !link.in.empty() || link.gone; });
    // Queued messages come before Gone, so those that arrived ahead of a disconnect are still
    // read.
    if (!link.in.empty()) {
      message = std::move(link.in.front());
      link.in.pop_front();
      return Event::Message;
    }
    return link.gone ? Event::Gone : Event::None;
  }

  void Close(int ms) override {
    Link& link = *link_;
    if (link.gone) return;
    // Stops further sends and tells Write to close once the queue is empty; if ms runs out first,
    // the Link's destructor ends the connection.
    link.closing = true;
    lws_callback_on_writable(link.wsi);
    ServeUntil(link, ms, [&link] { return link.gone; });
  }

  TransportFigures Figures() const override { return link_->figures; }
  bool Lossless() const override { return true; }

 private:
  std::unique_ptr<Link> link_;
};

std::string Described(const std::string& why) {
  if (why == relay::kUnknownRoom.text) return "no such room on the relay";
  if (why == relay::kFullRoom.text) return "that room already has two players";
  if (why == relay::kTooMany.text) return "the relay refused: too many from this address";
  return "the relay ended the connection: " + (why.empty() ? std::string("no reason") : why);
}

// Connects to the relay at path and serves until paired; nothing, with a message, otherwise.
std::unique_ptr<Transport> Pair(const RelayUrl& url, const std::string& path, bool host, ConnectWait& wait,
                                std::string& error) {
  lws_set_log_level(0, nullptr);
  // On the heap because lws keeps pointers to it, and moving the unique_ptr into the transport
  // leaves its address as it is.
  auto link = std::make_unique<Link>();
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kProtocols;
  info.user = link.get();
  if (url.secure) info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
  link->context = lws_create_context(&info);
  if (link->context == nullptr) {
    error = "cannot start the network";
    return nullptr;
  }
  const std::string fullPath = url.path + path;
  lws_client_connect_info connect{};
  connect.context = link->context;
  connect.address = url.host.c_str();
  connect.port = url.port;
  connect.path = fullPath.c_str();
  connect.host = url.host.c_str();
  connect.origin = url.host.c_str();
  connect.ssl_connection = url.secure ? LCCSCF_USE_SSL : 0;
  connect.protocol = nullptr;
  connect.pwsi = &link->wsi;
  if (lws_client_connect_via_info(&connect) == nullptr && link->wsi == nullptr) {
    error = "cannot reach the relay " + url.host;
    return nullptr;
  }
  const std::string where = url.host + " port " + std::to_string(url.port);
  Link& state = *link;
  while (!state.paired && !state.gone) {
    // A copy, so that the wait below ends as soon as the relay gives a code and the next message
    // shows it.
    const std::string room = state.room;
    // The window's band holds 40 characters; the code must stay whole in it.
    std::string message = "Connecting to the relay " + where + " ...";
    if (!room.empty()) message = "Room " + room + " - waiting for other player";
    if (!host) message = "Joining the room through " + where + " ...";
    if (!wait.KeepWaiting(message)) {
      error = "gave up waiting";
      return nullptr;
    }
    ServeUntil(state, 50, [&state, &room] { return state.paired || state.gone || state.room != room; });
  }
  // Pairing counts even if the connection dropped in the same pass; the transport then reports
  // Gone.
  if (!state.paired) {
    error = state.closedByRelay ? Described(state.whyGone) : "cannot reach the relay " + where;
    if (!state.closedByRelay && !state.whyGone.empty()) error += ": " + state.whyGone;
    return nullptr;
  }
  return std::make_unique<RelayTransport>(std::move(link));
}

}  // namespace

std::unique_ptr<Transport> HostThroughRelay(const RelayUrl& url, ConnectWait& wait, std::string& error) {
  return Pair(url, std::string(relay::kHostPath), true, wait, error);
}

std::unique_ptr<Transport> JoinThroughRelay(const RelayUrl& url, const std::string& code, ConnectWait& wait,
                                            std::string& error) {
  // Normalised before it enters the URL path; anything that is not a code comes back empty and is
  // refused here without connecting.
  const std::string room = relay::NormalRoomCode(code);
  if (room.empty()) {
    error = "a room code is 6 letters and digits, like K7QF2M, not " + code;
    return nullptr;
  }
  return Pair(url, std::string(relay::kJoinPath) + room, false, wait, error);
}

}  // namespace platform::net
