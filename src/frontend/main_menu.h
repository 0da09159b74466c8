#pragma once
// The front end's controller: main menu, options and about screens over the
// star field. It starts every match and never returns.

[[noreturn]] void RunMenu();

// The cursor marker of the main menu and the options pages.
inline constexpr const char* kCursorMarker = "  \xAF>";

// Sets menuScreen and the background picture of that screen together
// (0 main menu, 1 and 2 the options pages, 3 the about page aboutPage).
void GoToScreen(int screen);

// The menu screens' palette: "standard" with the text ramp in 32..95 and the
// stars' green ramp in 0..30, into PaletteTable (the DAC is not touched).
void LoadMenuPalette();
