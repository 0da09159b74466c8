#pragma once
// Runs a piece of battle code on the headless backend, as a test step.

#include <gtest/gtest.h>

#include <functional>

#include "support/battle_setup.h"

// Runs body in a battle directory; it must run to its end.
inline GameRun RunBattleBody(const std::function<void()>& body) {
  platform::headless::Options options;
  options.dir = MakeBattleDir();
  GameRun run = RunHeadless(options, body);
  EXPECT_EQ(run.status, 0) << "the body ended early";
  return run;
}
