#pragma once

// Stops the threads that reach into the program, in their order: the device finder (no port opens any more), the
// serial link's port (its listener thread ends, the listeners get the closed event on this thread), then the command
// writer thread. Runs before any window or listener is destroyed; calling it again does nothing more.
void stopLinkThreads();
