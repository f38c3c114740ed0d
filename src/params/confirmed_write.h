#pragma once

#include "params/param_access.h"

#include <functional>

class QObject;

namespace params {

// Writes one value and tells, once, on context's thread, whether the controller took it: true with its write reply,
// false when the frame left the pending list without one (given up after its re-sends, dropped while the link went
// down, or superseded by a newer write). For a request that must never reach the controller before its value.
// Returns false, calling nothing, when the write is refused or there is no command manager; nothing is called
// either once context is gone.
bool writeConfirmed(const Param& param, double number, QObject* context, std::function<void(bool acknowledged)> done);

} // namespace params
