#include "platform/common/png_file.h"

namespace platform::common {

// The browser keeps no picture files: what it shows is on the canvas.
bool WritePng(const std::string&, int, int, const std::vector<std::uint8_t>&) { return false; }

}  // namespace platform::common
