#pragma once

namespace testkit {

// The time a step that must end in moments is given before a test calls it stuck. A loaded two-core machine under
// the sanitizers takes seconds for what takes milliseconds alone; the faults such a bound catches (a page laid out for
// minutes, a tree built for minutes, a wait without end) take far longer than this, or never end.
constexpr int kStuckAfterMs = 30000;

} // namespace testkit
