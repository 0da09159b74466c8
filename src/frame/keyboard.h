#pragma once
// One key string at a time lands in currentKey: empty, one character, or NUL
// followed by the scan-code character of an extended key.

#include <string>

// Letters A..Z become a..z; other bytes are unchanged.
std::string LowerCaseKey(std::string key);

// One poll that does not wait, lower-cased.
std::string PollKeyLowered();
// Waits for the next key, lower case like PollKeyLowered.
std::string WaitKeyLowered();

// The key as the players' bindings see it: the keypad's cursor and editing
// keys become its digits whatever Num Lock says, and Enter becomes a space.
std::string PlayerKey(const std::string& key);

void ReadKey();
void FlushKeyboard();
