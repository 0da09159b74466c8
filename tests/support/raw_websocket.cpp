/*
 * Speaks the client's side of WebSocket over a blocking socket. Open connects, sends the upgrade
 * request and reads to the end of the reply's header; bytes that came after it stay in buffer_ as
 * the start of the first frames. Next and EndsWithin take frames off the front of that buffer and
 * call ReadSome for more, under a deadline fixed when they are called. SendRaw sends bytes as they
 * are, so a test can also send what ClientFrame would not build.
 */
#include "support/raw_websocket.h"

#include <algorithm>
#include <chrono>
#include <random>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int WebSocketFrame::CloseCode() const {
  if (opcode != 8 || payload.size() < 2) return 0;
  // The code is two bytes, high one first: 0x03 0xE8 gives 3 * 256 + 232 = 1000. Without the
  // unsigned casts a byte such as 0xE8 could turn negative and spoil the upper bits.
  return static_cast<unsigned char>(payload[0]) << 8 | static_cast<unsigned char>(payload[1]);
}

std::string WebSocketFrame::CloseText() const { return opcode == 8 && payload.size() > 2 ? payload.substr(2) : ""; }

int ConnectLoopback(int port, const std::string& from, int receiveBuffer) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Set before connecting, because TCP settles its window scaling during the handshake.
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // The local port is left at 0, so the system picks one; binding serves to choose the source
  // address the other end sees.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string UpgradeRequest(const std::string& path) {
  return "GET " + path +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

std::string ClientFrame(int opcode, const std::string& payload, bool final) {
  // The fixed seed gives each thread the same sequence of masks on every run.
  thread_local std::mt19937 random(7);
  std::string frame(1, static_cast<char>((final ? 0x80 : 0) | opcode));
  const std::size_t size = payload.size();
  // Sizes up to 125 fit in the second byte; 126 and 127 there announce a size of two or eight
  // bytes, high byte first. A payload of 300 gives 0xFE 0x01 0x2C, the top bit of 0xFE marking the
  // frame as masked.
  if (size < 126) {
    frame += static_cast<char>(0x80 | size);
  } else if (size < 65536) {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(size >> 8);
    frame += static_cast<char>(size & 0xff);
  } else {
    frame += static_cast<char>(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((static_cast<std::uint64_t>(size) >> shift) & 0xff);
  }
  char mask[4];
  for (char& byte : mask) byte = static_cast<char>(random());
  frame.append(mask, 4);
  for (std::size_t i = 0; i < size; ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
  return frame;
}

bool TakeFrame(std::string& bytes, WebSocketFrame& frame) {
  if (bytes.size() < 2) return false;
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])); };
  std::uint64_t size = byte(1) & 0x7f;
  std::size_t at = 2;
  if (size == 126) {
    if (bytes.size() < 4) return false;
    size = byte(2) << 8 | byte(3);
    at = 4;
  } else if (size == 127) {
    if (bytes.size() < 10) return false;
    size = 0;
    for (std::size_t i = 2; i < 10; ++i) size = size << 8 | byte(i);
    at = 10;
  }
  const bool masked = (byte(1) & 0x80) != 0;
  const std::size_t maskAt = at;
  if (masked) at += 4;
  // Nothing has been removed so far, so the caller can add more bytes and try again. An unmasked
  // frame of 300 bytes needs 304 here.
  if (bytes.size() < at + size) return false;
  // The final bit is dropped, so each fragment of a split message comes out as a frame of its own.
  frame.opcode = static_cast<int>(byte(0) & 0x0f);
  frame.payload = bytes.substr(at, size);
  if (masked) {
    for (std::size_t i = 0; i < frame.payload.size(); ++i) frame.payload[i] ^= bytes[maskAt + i % 4];
  }
  bytes.erase(0, at + size);
  return true;
}

WebSocketClient::~WebSocketClient() {
  if (fd >= 0) ::close(fd);
}

int WebSocketClient::ReadSome(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
  pollfd wait{fd, POLLIN, 0};
  // The time left is held at 0 or more because a negative timeout would make poll wait without
  // end. At 0 it still picks up data that has already arrived.
  if (::poll(&wait, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) return -1;
  char chunk[4096];
  const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
  // A connection error such as a reset counts as the end of the stream.
  if (got <= 0) return 0;
  buffer_.append(chunk, static_cast<std::size_t>(got));
  return static_cast<int>(got);
}

bool WebSocketClient::Open(int port, const std::string& path, const std::string& from) {
  fd = ConnectLoopback(port, from, receiveBuffer);
  if (fd < 0 || !SendRaw(UpgradeRequest(path))) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (buffer_.find("\r\n\r\n") == std::string::npos) {
    if (ReadSome(end) <= 0) return false;
  }
  const bool upgraded = buffer_.rfind("HTTP/1.1 101", 0) == 0;
  buffer_.erase(0, buffer_.find("\r\n\r\n") + 4);
  return upgraded;
}

bool WebSocketClient::SendRaw(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE that would end
    // the test program. One send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool WebSocketClient::Next(WebSocketFrame& frame, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!TakeFrame(buffer_, frame)) {
    if (ReadSome(end) <= 0) return false;
  }
  return true;
}

bool WebSocketClient::EndsWithin(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const int got = ReadSome(end);
    if (got < 0) return false;
    if (got == 0) return true;
    WebSocketFrame frame;
    // Frames other than a close are thrown away, so read those that matter with Next beforehand.
    while (TakeFrame(buffer_, frame)) {
      if (frame.opcode == 8) return true;
    }
  }
}
