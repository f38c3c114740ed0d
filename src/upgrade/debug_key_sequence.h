#pragma once

// The hidden key sequence that opens the debug-firmware prompt: D, E, B, G pressed in order. One position for the
// whole program, touched on the GUI thread only.
namespace debugkeys {

// Moves the position by one key press; true when the press completed the sequence (the position is then 0 again).
bool advance(int key);
void resetPosition();
int position();

} // namespace debugkeys
