// Placeholder until the SDL2 backend lands.
#include <SDL.h>
