#pragma once

#include <string>
#include <string_view>

namespace sim {

class Simulator;

struct CommandResult
{
    bool ok = true;
    std::string text;
    bool quit = false;
    bool empty = false; // a blank line or a comment: no answer
};

// Runs one text command on the simulator (on its loop thread). The commands are listed by commandHelp().
CommandResult runCommand(Simulator& sim, std::string_view line);
std::string commandHelp();

} // namespace sim
