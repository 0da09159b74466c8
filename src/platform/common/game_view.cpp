/*
 * Keeps only the view's address, so it must outlive every later Game().
 */
#include "platform/platform.h"

namespace platform {
namespace {

const GameView* handed = nullptr;

}  // namespace

void SetGameView(const GameView& view) { handed = &view; }

const GameView& Game() { return *handed; }

}  // namespace platform
