#pragma once
// setup.dat keeps the key bindings and four option values between runs.

void ReadSettings();
void WriteSettings();
