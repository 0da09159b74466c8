#pragma once
// The program's entry point and its one-time initialisation.

// Runs the whole program; it ends through platform::Exit.
[[noreturn]] void RunProgram();

void InitGame();
