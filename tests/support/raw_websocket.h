#pragma once
// The WebSocket protocol spoken by hand over a plain TCP socket, so that tests
// and the load program can be any client: a good one, a slow one or a bad one.

#include <chrono>
#include <cstdint>
#include <string>

struct WebSocketFrame {
  int opcode = 0;  // 1 text, 2 binary, 8 close
  std::string payload;
  int CloseCode() const;
  std::string CloseText() const;
};

// A TCP connection to 127.0.0.1:port from the loopback address from, with a
// receive buffer of that many bytes (0: the system's); -1 when it fails.
int ConnectLoopback(int port, const std::string& from, int receiveBuffer = 0);
std::string UpgradeRequest(const std::string& path);
// A client's frame: masked, as the protocol wants.
std::string ClientFrame(int opcode, const std::string& payload, bool final = true);
// Takes one whole frame off the front of bytes; false while it has none yet.
bool TakeFrame(std::string& bytes, WebSocketFrame& frame);

// A blocking client for the tests; every wait is bounded.
class WebSocketClient {
 public:
  WebSocketClient() = default;
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;
  ~WebSocketClient();
  // Connects and upgrades; false when the relay did not answer 101.
  bool Open(int port, const std::string& path, const std::string& from = "127.0.0.1");
  bool SendRaw(const std::string& bytes);
  bool Send(const std::string& message, int opcode = 2) { return SendRaw(ClientFrame(opcode, message)); }
  // The next frame within ms; false on a timeout or the end of the connection.
  bool Next(WebSocketFrame& frame, int ms);
  // True when the relay ends the connection (a close frame or the end of the stream) within ms.
  bool EndsWithin(int ms);
  int fd = -1;
  int receiveBuffer = 0;  // for Open: a small one makes a client that reads slowly

 private:
  // Reads what has come by the end: its size, 0 at the end of the stream, -1 on a timeout.
  int ReadSome(std::chrono::steady_clock::time_point end);
  std::string buffer_;
};
