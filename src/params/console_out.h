#pragma once

// A plain line on standard output (the service's untagged messages), written and flushed at once.
void consoleOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
