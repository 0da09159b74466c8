#include "frame/item_reader.h"
#include "platform/platform.h"

TextItems::TextItems(const std::string& dosPath) : path_(dosPath) { platform::FatalExit("TextItems not built yet"); }
double TextItems::ReadNumber() { return 0; }
std::int16_t TextItems::ReadInteger() { return 0; }
std::string TextItems::ReadString() { return {}; }
bool TextItems::SkipToItem() { return false; }
