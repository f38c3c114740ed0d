// veltro-sim: the simulated T6 controller on a pseudo-terminal.
#include "sim/command_line.h"
#include "sim/simulator.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Lets the signal handler reach the simulator; it is non-null only while run() executes.
sim::Simulator* runningSimulator = nullptr;

// Options that consume the next argument. Any other option not handled as a flag is rejected
// before a value would be read.
const std::set<std::string> kValueOptions = {"--table",     "--link",       "--tree",    "--tty",  "--product",
                                             "--interface", "--log",        "--modules", "--seed", "--fault",
                                             "--loader",    "--status-bit", "--set",     "--exec", "--image-dir"};

// The handler does nothing but ask the simulator to stop.
void onSignal(int)
{
    if (runningSimulator)
        runningSimulator->requestStop();
}

const char* const kUsage =
    "Usage: veltro-sim [options]\n"
    "A simulated T6 flight controller for tests and demos: it answers the program's frames on a pseudo-terminal,\n"
    "prints \"pty PATH\" when plugged in, then \"ready\", and takes commands on standard input.\n"
    "\n"
    "Options:\n"
    "  --table FILE       the parameter table (default: " VELTRO_SIM_DEFAULT_TABLE ")\n"
    "  --link PATH        keep a symlink at PATH pointing at the pty while plugged in\n"
    "  --tree ROOT        build a sysfs/dev tree under ROOT in which the pty is a USB serial port\n"
    "                     (ROOT/dev/<tty> links to the pty), for the program's device finder\n"
    "  --tty NAME         the port's name in the tree (default ttyACM0)\n"
    "  --product TEXT     the USB product string in the tree (default \"ZUD USB Virtual COM\")\n"
    "  --interface TEXT   the interface string in the tree (default: the product string; empty: none)\n"
    "  --log FILE         write every frame, both ways, as one JSON line:\n"
    "                     {\"t\":ms,\"dir\":\"in\"|\"out\",\"cmd\":\"0xA204\",\"seq\":N,\"len\":L,\"kind\":\"write\",\n"
    "                      \"records\":[{\"index\":I,\"name\":\"...\",\"value\":V}], ..., "
    "\"fault\":\"drop\",\"delay\":ms}\n"
    "  --modules LIST     module ids on the bus, e.g. 1,2,4 (default 1,2,3,4,7,9)\n"
    "  --seed N           seed of the faults' random shares (default 1)\n"
    "  --unplugged        start unplugged (the command \"plug\" plugs in)\n"
    "  --no-pilot         nobody moves the transmitter's sticks\n"
    "  --fault SPEC       as the command \"fault SPEC\", e.g. --fault \"read drop=0.3\"\n"
    "  --loader ID        module ID starts in its boot loader\n"
    "  --usb-loader       the main controller starts in its USB boot loader\n"
    "  --status-bit N     bit N of \"global.status\" starts set\n"
    "  --set NAME=VALUE   hold a parameter at a value\n"
    "  --exec COMMAND     run a command at start (may be given more than once)\n"
    "  --image-dir DIR    write each upload to DIR: upload-N-module-ID.bin (the image as written, cut to the\n"
    "                     start command's length) and upload-N-module-ID.txt (key=value lines: target, sub,\n"
    "                     set, length, blocks, flags, sequences, end, verify, verify-result, duplicates, gaps,\n"
    "                     complete)\n"
    "  --no-stdin         ignore standard input and run until interrupted\n"
    "  --help             this text\n"
    "\n"
    "The end of standard input ends the simulator (unless --no-stdin).\n";

// Reads the file as raw bytes; returns false only when it cannot be opened.
bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Replaces modules with the listed ids. Ids found in the standard set are copied from it; any
// other id gets a generated entry whose hardware string ends in the id, for example 5 gives
// "T6XX000005". An empty list yields no modules, while an empty item such as in "1,,2" is an
// error.
bool parseModules(const std::string& list, sim::ModuleSet& modules, std::string& error)
{
    const sim::ModuleSet standard = sim::ModuleSet::standard();
    modules = sim::ModuleSet();
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        unsigned id = 0;
        const auto r = std::from_chars(item.data(), item.data() + item.size(), id);
        if (r.ec != std::errc() || r.ptr != item.data() + item.size() || id < 1 || id > 15) {
            error = "bad module id '" + item + "' (1..15)";
            return false;
        }
        if (const sim::ModuleInfo* known = standard.find(static_cast<std::uint8_t>(id))) {
            modules.add(*known);
        } else {
            char hardware[16];
            std::snprintf(hardware, sizeof hardware, "T6XX0000%02u", id);
            modules.add({static_cast<std::uint8_t>(id), 0, hardware, 0x01000000, 0x01000000, 0, false});
        }
    }
    return true;
}

// Every command-line or start-up error exits with status 2.
int fail(const std::string& message)
{
    std::fprintf(stderr, "veltro-sim: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    sim::SimulatorOptions options;
    std::string tablePath = VELTRO_SIM_DEFAULT_TABLE;
    std::vector<std::string> startCommands;
    bool readStdin = true;
    bool interfaceGiven = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value and advances i past it; returns false at the end of
        // argv.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--unplugged") {
            options.plugged = false;
        } else if (arg == "--no-pilot") {
            options.controller.pilot = false;
        } else if (arg == "--usb-loader") {
            startCommands.push_back("usb-loader on");
        } else if (arg == "--no-stdin") {
            readStdin = false;
        } else if (!kValueOptions.contains(arg)) {
            return fail("unknown option '" + arg + "' (see --help)");
        } else if (!value(v)) {
            return fail(arg + " needs a value");
        } else if (arg == "--table") {
            tablePath = v;
        } else if (arg == "--link") {
            options.linkPath = v;
        } else if (arg == "--tree") {
            options.tree.root = v;
        } else if (arg == "--tty") {
            options.tree.ttyName = v;
        } else if (arg == "--product") {
            options.tree.product = v;
        } else if (arg == "--interface") {
            options.tree.interfaceText = v;
            interfaceGiven = true;
        } else if (arg == "--log") {
            options.logPath = v;
        } else if (arg == "--modules") {
            std::string error;
            if (!parseModules(v, options.controller.modules, error))
                return fail(error);
        } else if (arg == "--seed") {
            // The whole argument must parse as a number, otherwise the seed is rejected.
            const auto r = std::from_chars(v.data(), v.data() + v.size(), options.controller.seed);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size())
                return fail("bad seed '" + v + "'");
        } else if (arg == "--fault") {
            // Options that map to commands are queued as command text and run in command-line
            // order once the simulator exists.
            startCommands.push_back("fault " + v);
        } else if (arg == "--loader") {
            startCommands.push_back("loader " + v + " on");
        } else if (arg == "--status-bit") {
            startCommands.push_back("status " + v + " on");
        } else if (arg == "--set") {
            // Splitting at the last '=' lets a name contain '=': "a=b=3" holds "a=b" at "3".
            const auto eq = v.rfind('=');
            if (eq == std::string::npos)
                return fail("--set needs NAME=VALUE");
            startCommands.push_back("set " + v.substr(0, eq) + ' ' + v.substr(eq + 1));
        } else if (arg == "--image-dir") {
            options.imageDir = v;
        } else if (arg == "--exec") {
            startCommands.push_back(v);
        }
    }
    // Applied after the loop, so the order of --product and --interface does not matter, and an
    // explicit empty --interface stays empty.
    if (!interfaceGiven)
        options.tree.interfaceText = options.tree.product;

    std::string tableText;
    if (!readFile(tablePath, tableText))
        return fail("cannot read the parameter table " + tablePath + " (give one with --table FILE)");
    options.table = parseTableText(tableText);
    if (options.table.empty())
        return fail("no parameter rows in " + tablePath);

    // With SIGPIPE ignored, a write to a closed pty or pipe fails with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    sim::Simulator simulator(std::move(options));
    // Start commands run before init(); the first one that fails ends the program.
    for (const std::string& command : startCommands) {
        const sim::CommandResult result = sim::runCommand(simulator, command);
        if (!result.ok)
            return fail("'" + command + "': " + result.text);
    }
    std::string error;
    if (!simulator.init(&error))
        return fail(error);
    // The pty line appears only when the simulator starts plugged in.
    if (simulator.isPlugged())
        std::printf("pty %s\n", simulator.ptyPath().c_str());
    std::printf("ready\n");
    // Flushed so that a process reading through a pipe sees "ready" at once.
    std::fflush(stdout);

    // Handlers are installed only after init(), so an interrupt during start-up still ends the
    // process by default.
    runningSimulator = &simulator;
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With --no-stdin, -1 tells run() not to read commands.
    simulator.run(readStdin ? STDIN_FILENO : -1, stdout);
    runningSimulator = nullptr;
    return 0;
}
