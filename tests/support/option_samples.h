#pragma once
// A value a parser takes for each kind of option value the option table names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/option_table.h"

// The option and a good value for it, as arguments.
inline std::vector<std::string> SampleArguments(const platform::common::Option& option) {
  const std::pair<std::string, std::string> samples[] = {
      {"WxH", "640x480"},    {"DIR", "/tmp"},    {"FILE", "f"},
      {"TEXT", "1 enter"},   {"S", "5"},         {"T", "2.5"},
      {"T=FILE", "5=f.png"}, {"[PORT]", "7736"}, {"HOST[:PORT]", "localhost:7736"},
      {"[URL]", "ws://127.0.0.1:7736"}, {"CODE", "K7QF2M"}};
  if (option.value[0] == '\0') return {option.name};
  for (const auto& [value, sample] : samples) {
    if (value == option.value) return {option.name, sample};
  }
  ADD_FAILURE() << "no sample value for " << option.name << " " << option.value;
  return {option.name};
}
