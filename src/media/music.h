#pragma once
// The speaker's music macro language: tunes played in the foreground or queued
// in the background, the player's settings carried from tune to tune.

#include <string>

void PlayTune(const std::string& text);

// Back to the start values (foreground, octave 4, tempo 120, length 4, normal).
void ResetMusicPlayer();
