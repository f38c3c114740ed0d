#pragma once

// The contract every bound page or dialog keeps with its PageBindings, checked row by row from its own table of rows:
// entering reads the row's parameter (or streams it on push channel 0 when live); a value the controller pushes shows
// scaled; Enter in a value box, or a click, writes the value encoded; a value box that differs from the controller is
// marked (and the hint shown) until the controller echoes it, after which the tick clears it; a picked row shows the
// pick until the echo and the echo after it; leaving stops the stream.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class PageBindings;

namespace testkit {

// A request as the contract states it: the command and its records {name, value} (reads: value 0). Integer
// parameters only: the contract picks integer values.
struct NamedFrame
{
    std::uint16_t command = 0;
    std::vector<std::pair<std::string, long long>> records;
};

// What the contract needs of a test's stage: the real command manager, its writer held, on a fake link.
class BindingStage
{
public:
    virtual ~BindingStage() = default;
    // The requests queued since the last call, oldest first.
    virtual std::vector<NamedFrame> takeQueued() = 0;
    // The controller pushes these values unasked, as a stream does.
    virtual void push(const std::vector<std::pair<std::string, long long>>& values) = 0;
    // The controller answers every waiting request; a write echoes the values it wrote.
    virtual void answerAll() = 0;
};

// A bound page or dialog as its owner drives it.
struct BoundOwner
{
    PageBindings* bindings = nullptr;
    std::function<void()> enter;
    std::function<void()> leave;
    std::function<void()> tick;
    // The owner's refresh of one parameter; null when the owner follows the arriving values by itself.
    std::function<void(int index)> update;
};

// Checks every row of the owner's bindings. A broken promise fails the running test with the row's name; the caller
// returns when QTest::currentTestFailed().
void checkBindingContract(const BoundOwner& owner, BindingStage& stage);

} // namespace testkit
