#pragma once
// The fixed pauses of the controller (after connecting, after a solo, after a
// reset) keep their place in the order of effects, but the window still
// repaints: a local event loop runs until the time is up. User input waits
// until the pause is over, so nothing acts in the middle of it.
void PauseKeepingWindowAlive(int milliseconds);
