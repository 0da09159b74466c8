#include "frame/fatal_error.h"

#include <optional>
#include <utility>

#include "media/surfaces.h"
#include "platform/platform.h"

std::vector<std::uint8_t> ReadFileOrFail(const std::string& dosPath, std::size_t maxBytes) {
  std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(dosPath, maxBytes);
  if (!bytes) FatalError(kFileNotFound, dosPath);
  if (bytes->size() > maxBytes) FatalError(kIllegalFunctionCall, dosPath);
  return std::move(*bytes);
}

void FatalError(const std::string& report, const std::string& subject) {
  std::string message = report + ": " + subject;
  // A fault while showing the report must not report itself again.
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    ClearScreen();
    // Black and white whatever the palette holds, so the report is readable.
    platform::WriteDac(0, 0, 0, 0);
    platform::WriteDac(15, 63, 63, 63);
    SetTextColour(15);
    SetTextCursor(1, 1);
    PrintText(report);
    PrintText(subject);
  }
  reporting = false;
  platform::FatalExit(message);
}
