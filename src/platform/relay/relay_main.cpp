// gravlok-relay: pairs two players by a room code and forwards their messages.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/relay/relay_protocol.h"
#include "platform/relay/relay_server.h"

namespace {

// Printed to stdout for --help, to stderr after an unknown option or a missing value. The default
// port is spelled out here, so it has to change together with kDefaultPort.
constexpr const char* kUsage =
    "Usage: gravlok-relay [--port N] [--bind ADDR] [--cert FILE --key FILE]\n"
    "Pairs two players of Gravlok by a room code and forwards their messages.\n"
    "  --port N          the TCP port to listen on (default 7736; 0: any free port)\n"
    "  --bind ADDR       listen on this address or interface only (default: all)\n"
    "  --cert FILE       serve TLS (wss://) with this certificate (PEM) ...\n"
    "  --key FILE        ... and this private key (PEM)\n"
    "  --help, --version\n";

// At most five digits and nothing else, so std::stoi can neither throw nor overflow. "65536"
// passes that test and fails the range check, with port already overwritten.
bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(text);
  return port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  relay::RelaySettings settings;
  settings.port = relay::kDefaultPort;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Options act in order: "--port x --help" ends with status 2 before the help is reached.
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("gravlok-relay %s\n", GRAVLOK_VERSION);
      return 0;
    }
    const bool takesValue = option == "--port" || option == "--bind" || option == "--cert" || option == "--key";
    // Also keeps the ++i below inside the list when an option comes last without its value.
    if (!takesValue || i + 1 >= arguments.size()) {
      std::fprintf(stderr, "gravlok-relay: %s %s\n%s", takesValue ? "missing value for" : "unknown option",
                   option.c_str(), kUsage);
      return 2;
    }
    // Taken whatever it looks like: "--bind --port" binds to "--port".
    const std::string& value = arguments[++i];
    if (option == "--port" && !ParsePort(value, settings.port)) {
      std::fprintf(stderr, "gravlok-relay: bad port %s\n", value.c_str());
      return 2;
    }
    if (option == "--bind") settings.bind = value;
    if (option == "--cert") settings.certFile = value;
    if (option == "--key") settings.keyFile = value;
  }
  // RunRelay turns TLS on by certFile alone, so a lone key would otherwise be ignored and the
  // relay would serve unencrypted.
  if (settings.certFile.empty() != settings.keyFile.empty()) {
    std::fprintf(stderr, "gravlok-relay: --cert and --key go together\n");
    return 2;
  }
  // Blocks until a signal stops the relay; 1 means it could not start, while 2 is kept for command
  // line errors.
  return relay::RunRelay(settings);
}
