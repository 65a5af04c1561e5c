// GameTeardown: ends a game so that the next one starts in the same process as the first did.
#pragma once

// Ends the running scene (its nodes, actions, timers and touch listeners), stops every sound,
// frees the game's singletons, closes the settings store, drops the asset search paths and the
// pictures no node shows, and puts the C library's generator and the once-only log lines back
// as a new process has them. The hooks stay filled. Safe to call when no game ran.
void tearDownGame();
