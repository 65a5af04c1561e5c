// GameWiring: the one place where the game's folders are joined. Every entry point calls
// wireGame() before anything else of the game runs: JNI_OnLoad when Java loads the library,
// the desktop program's main, the test fixture. Nothing of the game runs while the library
// loads, so it works linked statically or shared.
#pragma once

// Fills every hook slot (platform/, state/, shell/, kit/, economy/). Calling it again fills
// them with the same calls.
void wireGame();
