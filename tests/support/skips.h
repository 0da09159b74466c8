#pragma once
// What a test does when the machine lacks a tool or a right it needs: outside
// CI it is skipped, and ctest lists it as not run; under CI (CI=true, as
// scripts/test --strict sets) nothing may be skipped, so it fails, naming what was missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

#define SKIP_OR_FAIL(missing)                                               \
  if (UnderCi()) {                                                          \
    FAIL() << (missing) << " (under CI=true nothing may be skipped)";       \
  } else                                                                    \
    GTEST_SKIP() << (missing)
