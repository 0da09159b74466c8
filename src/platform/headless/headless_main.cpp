#include "frame/startup.h"
#include "platform/headless/headless.h"

int main() {
  platform::headless::Options options;
  return platform::headless::Run(options, [] { RunProgram(); });
}
