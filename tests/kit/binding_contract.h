#pragma once

// The contract every bound page or dialog keeps with its PageBindings, checked row by row from its own table of rows:
// entering reads the row's parameter (or streams it on push channel 0 when live); a value the controller pushes shows
// scaled; Enter in a value box, or a click, writes the value encoded; a value box that differs from the controller is
// marked (and the hint shown) until the controller echoes it, after which the tick clears it; a picked row shows the
// pick until the echo and the echo after it; leaving stops the stream. Integer parameters only: the contract picks
// integer values.

#include <functional>
#include <vector>

class PageBindings;

namespace testkit {

class ParamRig;

// A bound page or dialog as its owner drives it.
struct BoundOwner
{
    PageBindings* bindings = nullptr;
    std::function<void()> enter;
    std::function<void()> leave;
    std::function<void()> tick;
    // The owner's refresh of one parameter; null when the owner follows the arriving values by itself.
    std::function<void(int index)> update;
    // False for an owner that shows what the controller reported at link-up: entering must then read none of its
    // parameters.
    bool readsOnEnter = true;
};

// Checks every row of the owner's bindings on the rig. A broken promise fails the running test with the row's name;
// the caller returns when QTest::currentTestFailed().
void checkBindingContract(const BoundOwner& owner, ParamRig& rig);

// Leaving stops every live row: a page whose bindings hold live rows, entered and left by the given steps as its
// container does, writes the stop of push channel 0 when it leaves, and starts nothing after it.
void checkLeaveStopsLiveRows(const std::vector<PageBindings*>& bindings, const std::function<void()>& enter,
                             const std::function<void()>& leave, ParamRig& rig);

} // namespace testkit
