#pragma once

#include <QByteArray>

namespace websim {

// A firmware image for tests and the demo: bytes that differ from block to block, so a shifted or cut upload shows.
QByteArray generatedFirmware(int size);

} // namespace websim
