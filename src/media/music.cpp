#include "media/music.h"
#include "platform/platform.h"

void PlayTune(const std::string&) { platform::FatalExit("PlayTune not built yet"); }
void ResetMusicPlayer() {}
