// Preparing the console streams the GUI talks to the engine over.
#pragma once

// Called first thing in main: protocol lines end in "\n" alone on every platform, and an
// interrupt from the terminal or the GUI must not end the engine in the middle of a game.
void prepareConsole();
