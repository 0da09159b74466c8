#pragma once
// The machine's trace of events, for the parts of the common layer that add to it.

#include <string>

namespace platform {

// Adds "TIME EVENT ARGS" to the trace when the run keeps one.
void Record(const std::string& event);

}  // namespace platform
