#pragma once
// A message laid over the picture, as online play shows its waits and endings:
// a black band across the middle with the text centred in white.

#include <string>

#include "platform/common/png_file.h"
#include "platform/platform.h"

namespace platform::common {

// Draws into a copy of the picture and its DAC; a message wider than the picture
// goes on as many lines as it needs, broken between words (four at most); a
// " - " where it breaks is left out.
void DrawMessageBand(Surface& video, DacLevels& dac, const std::string& message);

}  // namespace platform::common
