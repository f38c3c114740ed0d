/*
 * Turns one line of operator text into an action on the simulator or its controller, and returns a
 * CommandResult whose ok flag and text form the answer. runCommand splits the line into
 * blank-separated words and dispatches on the first word. Each command checks its arguments before
 * changing anything, so a rejected command leaves the state as it was. Commands whose parameter
 * names may hold blanks (set, release, get, log) reread the raw line through restAfter instead of
 * using the word list. Small helpers build results, parse on/off switches and parse numbers that
 * must fill the whole word.
 */
#include "sim/command_line.h"

#include "link/text_utils.h"
#include "sim/simulator.h"

#include <charconv>
#include <cstring>
#include <sstream>
#include <vector>

namespace sim {

namespace {

// Stream extraction skips any run of blanks, tabs or line ends, so an all-blank line gives an
// empty vector, which runCommand answers as no command.
std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// The text after the first n words, trimmed: parameter names may hold blanks ("fix_send_index[ 0]_0").
std::string restAfter(std::string_view line, int n)
{
    // Each loop step skips the blanks before a word and then moves to the blank after it. If the
    // line ends inside the nth word, nothing follows. Example: "get fix_send_index[ 0]_0" with n =
    // 1 stops at the blank after "get" and returns "fix_send_index[ 0]_0".
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string_view::npos)
            return {};
    }
    const std::size_t start = line.find_first_not_of(" \t", pos);
    if (start == std::string_view::npos)
        return {};
    // The trailing trim also drops '\r', so lines ending in CRLF give the same rest.
    const std::size_t end = line.find_last_not_of(" \t\r");
    return std::string(line.substr(start, end - start + 1));
}

// Only the exact words "on" and "off" are accepted; "ON" or "1" fail and leave on unchanged.
bool parseSwitch(const std::string& text, bool& on)
{
    if (text == "on") {
        on = true;
        return true;
    }
    if (text == "off") {
        on = false;
        return true;
    }
    return false;
}

// from_chars must use up the whole text, so "12x", " 12" and "" all fail, and so does a value that
// overflows T. For an unsigned T a leading '-' is rejected.
template <class T>
bool parseNumber(std::string_view text, T& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Reports a rejected command; the text becomes the error answer.
CommandResult failure(std::string text)
{
    CommandResult r;
    r.ok = false;
    r.text = std::move(text);
    return r;
}

// ok keeps its default of true, so only the text needs setting.
CommandResult success(std::string text = {})
{
    CommandResult r;
    r.text = std::move(text);
    return r;
}

// A word with '=' is a fault setting. A word without one, other than "off", is taken as a command
// kind.
bool isFaultSetting(const std::string& word)
{
    return word.find('=') != std::string::npos;
}

CommandResult faultCommand(Controller& c, const std::vector<std::string>& w)
{
    // fault [KIND] off | fault [KIND] SETTING...
    std::size_t i = 1;
    // With no kind word, settings and "off" apply to FaultPlan::kAll. Examples: "fault drop=0.1"
    // sets every kind, "fault read off" clears only read, and "fault read" alone fails below.
    std::string kind(FaultPlan::kAll);
    if (i < w.size() && !isFaultSetting(w[i]) && w[i] != "off")
        kind = w[i++];
    if (i == w.size())
        return failure("fault needs settings or 'off'");
    if (w[i] == "off") {
        c.faults().clear(kind);
        return success(kind + ": none");
    }
    // Settings add to what the kind already has of its own.
    FaultSpec spec = c.faults().has(kind) ? c.faults().edit(kind) : FaultSpec{};
    // Settings are applied to a local copy. The first bad one returns before the copy is stored,
    // so no partial settings are kept.
    for (; i < w.size(); ++i) {
        std::string error;
        if (!applyFaultSetting(spec, w[i], &error))
            return failure(error);
    }
    c.faults().edit(kind) = spec;
    return success(kind + ": " + describeFault(spec));
}

CommandResult moduleCommand(Controller& c, const std::vector<std::string>& w)
{
    // module ID off | module ID [fw=V] [loader=V] [hw=TEXT] [variant=N] [sub=N]
    unsigned id = 0;
    // Ids outside 1..15, and words that are not a whole number, are rejected before any module is
    // touched.
    if (w.size() < 2 || !parseNumber(w[1], id) || id < 1 || id > 15)
        return failure("module needs an id 1..15");
    // "off" removes the module only when it is the single argument. "module 3 off hw=X" treats
    // "off" as a setting, and it fails there.
    if (w.size() == 3 && w[2] == "off") {
        c.modules().remove(static_cast<std::uint8_t>(id));
        return success("module " + std::to_string(id) + " off the bus");
    }
    // A known module is copied so fields not named on the line keep their values; a new id starts
    // from a default ModuleInfo.
    ModuleInfo module;
    if (const ModuleInfo* known = c.modules().find(static_cast<std::uint8_t>(id)))
        module = *known;
    module.id = static_cast<std::uint8_t>(id);
    for (std::size_t i = 2; i < w.size(); ++i) {
        // A word without '=' gets an empty value, which no branch accepts, so it ends in the
        // failure answer.
        const auto eq = w[i].find('=');
        const std::string name = w[i].substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : w[i].substr(eq + 1);
        unsigned number = 0;
        if ((name == "fw" || name == "loader") && parseVersion(value)) {
            (name == "fw" ? module.firmware : module.loader) = *parseVersion(value);
        } else if (name == "hw" && !value.empty() && value.size() <= 10) {
            module.hardwareId = value;
        } else if ((name == "variant" || name == "sub") && parseNumber(value, number) && number <= 255) {
            (name == "variant" ? module.variant : module.subId) = static_cast<std::uint8_t>(number);
        } else {
            return failure("bad module setting '" + w[i] + "' (fw=a.b.c.d loader=a.b.c.d hw=TEXT variant=N sub=N)");
        }
    }
    c.modules().add(module);
    return success("module " + std::to_string(id) + " hw=" + module.hardwareId + " fw=" + versionText(module.firmware) +
                   " loader=" + versionText(module.loader) + " variant=" + std::to_string(module.variant));
}

CommandResult setCommand(Controller& c, std::string_view line)
{
    // set NAME VALUE: the name may hold blanks, the value is the last word
    const std::string rest = restAfter(line, 1);
    // The value is the text after the last blank. Example: "fix_send_index[ 0]_0 7" splits into
    // value "7" and the name before it.
    const std::size_t cut = rest.find_last_of(" \t");
    if (cut == std::string::npos)
        return failure("set needs a name and a value");
    // Searching back from the cut trims any blanks between the name and the value. If rest is a
    // single word there is no cut, and the check above has already failed it.
    const std::string name = rest.substr(0, rest.find_last_not_of(" \t", cut) + 1);
    const std::string value = rest.substr(cut + 1);
    Parameter* p = c.parameters().find(name);
    if (!p)
        return failure("no parameter '" + name + "'");
    // A raw value must give exactly two hex digits per byte of the current value; a 4-byte
    // parameter needs 8 digits.
    if (p->row.info.type == rawBytes) {
        std::vector<std::uint8_t> bytes(p->value.size(), 0);
        int count = 0;
        if (value.size() != bytes.size() * 2 ||
            !hexStringToBytes(bytes.data(), static_cast<int>(bytes.size()), value, &count))
            return failure("a raw value is " + std::to_string(p->value.size() * 2) + " hex digits");
        p->value = bytes;
    } else {
        double number = 0;
        if (!parseNumber(value, number))
            return failure("not a number: '" + value + "'");
        p->value = fromNumber(p->row.info, number, false);
    }
    // Marking the value held is what "release" undoes; the help text says the controller does not
    // move held values.
    p->held = true;
    return success(name + " = " + valueJson(p->row.info, p->value.data()) + " (held)");
}

} // namespace

// LoaderFaults::help() supplies the loader-fault lines in the middle. Each verb listed here is
// matched by runCommand.
std::string commandHelp()
{
    return "Commands (one a line on standard input; answers start with \"ok\" or \"error:\"):\n"
           "  plug | unplug | replug        plug the controller in (a new pty) or pull it out\n"
           "  unplug-after-writes N|off     pull it out once N more write requests were applied\n"
           "  unplug-after-reads N|off      pull it out once N more read requests were answered\n"
           "  fault [KIND] SETTING...       faults of one command kind (default: all kinds)\n"
           "       KIND: all info loader table read write reset push upload\n"
           "       SETTING: drop=SHARE corrupt=SHARE length=SHARE delay=MS silent=on|off (SHARE 0..1)\n"
           "  fault [KIND] off              no faults for that kind\n"
           "  faults                        show the faults\n"
           "  stall MS | stall off          the port takes nothing the program sends for MS ms (sending goes on)\n"
           "  loader ID on|off              module ID runs its boot loader (1 = the main controller)\n"
           "  usb-loader on|off             the main controller runs its USB boot loader\n"
           "  loader-delay MS               a module enters its loader MS ms after the entry request (default 300)\n"
           "  upload-version ID a.b.c.d     the firmware module ID runs after a completed upload\n" +
           LoaderFaults::help() +
           "  module ID off                 take a module off the bus\n"
           "  module ID [fw=a.b.c.d] [loader=a.b.c.d] [hw=TEXT] [variant=N] [sub=N]   add or change a module\n"
           "  status BIT on|off             a bit (0..63) of \"global.status\"\n"
           "  set NAME VALUE                hold a parameter at a value (raw values as hex)\n"
           "  release NAME | release all    let the controller move held values again\n"
           "  get NAME                      show a parameter's value\n"
           "  pilot on|off                  the pilot moves the sticks or lets go of them\n"
           "  state                         plug state, pty, main controller state\n"
           "  requests                      writes applied, repeats answered unapplied, bad frames received\n"
           "  crc HEX | crc off             the controller's CRC seed (default 3692), or no checksums at all\n"
           "  log TYPE TEXT [len=N]         send a log-text frame (0x0222) of log type TYPE; N is its length byte\n"
           "  help | quit\n";
}

CommandResult runCommand(Simulator& sim, std::string_view line)
{
    const std::vector<std::string> w = words(line);
    // A blank line or one whose first word starts with '#' gives an empty result, which gets no
    // answer.
    if (w.empty() || w[0][0] == '#') {
        CommandResult r;
        r.empty = true;
        return r;
    }
    Controller& c = sim.controller();
    const std::string& verb = w[0];
    bool on = false;

    if (verb == "help")
        return success(commandHelp());
    if (verb == "quit" || verb == "exit") {
        CommandResult r = success("bye");
        r.quit = true;
        return r;
    }
    if (verb == "plug") {
        std::string error;
        return sim.plug(&error) ? success("plugged " + sim.ptyPath()) : failure(error);
    }
    if (verb == "unplug") {
        sim.unplug();
        return success("unplugged");
    }
    // Unplugging first means plug starts over with a new pty, as the help text says.
    if (verb == "replug") {
        sim.unplug();
        std::string error;
        return sim.plug(&error) ? success("plugged " + sim.ptyPath()) : failure(error);
    }
    if (verb == "unplug-after-writes" || verb == "unplug-after-reads") {
        const bool writes = verb == "unplug-after-writes";
        int n = 0;
        // N must be positive; "off" is passed on as 0, which answers "stays plugged".
        if (w.size() != 2 || !(w[1] == "off" || (parseNumber(w[1], n) && n > 0)))
            return failure("usage: " + verb + " N|off (N > 0)");
        if (writes)
            sim.unplugAfterWrites(w[1] == "off" ? 0 : n);
        else
            sim.unplugAfterReads(w[1] == "off" ? 0 : n);
        return success(w[1] == "off" ? "stays plugged"
                                     : "unplugs after " + w[1] + " more " + (writes ? "writes" : "reads"));
    }
    if (verb == "stall") {
        int ms = 0;
        // The same check admits "off" or 1..600000 ms; "off" reaches stall as 0.
        if (w.size() != 2 || !(w[1] == "off" || (parseNumber(w[1], ms) && ms > 0 && ms <= 600000)))
            return failure("usage: stall MS|off (MS 1..600000)");
        std::string error;
        if (!sim.stall(w[1] == "off" ? 0 : ms, &error))
            return failure(error);
        return success(w[1] == "off" ? "port takes bytes again" : "port stalled for " + w[1] + " ms");
    }
    if (verb == "fault")
        return faultCommand(c, w);
    if (verb == "faults")
        return success(c.faults().describe());
    // Any id up to 255 passes here. setModuleLoader then fails unless a module with that id is on
    // the bus.
    if (verb == "loader") {
        unsigned id = 0;
        if (w.size() != 3 || !parseNumber(w[1], id) || id > 255 || !parseSwitch(w[2], on))
            return failure("usage: loader ID on|off");
        if (!c.setModuleLoader(static_cast<std::uint8_t>(id), on))
            return failure("module " + w[1] + " is not on the bus");
        return success("module " + w[1] + (on ? " runs its boot loader" : " runs its firmware"));
    }
    if (verb == "usb-loader") {
        if (w.size() != 2 || !parseSwitch(w[1], on))
            return failure("usage: usb-loader on|off");
        c.setUsbLoader(on);
        return success(on ? "main controller in its USB loader" : "main controller runs its firmware");
    }
    if (verb == "module")
        return moduleCommand(c, w);
    // With no arguments it shows the loader faults, "off" clears them, and any other words go to
    // add as a list.
    if (verb == "loader-fault") {
        BootLoader& loader = sim.loader();
        if (w.size() == 1)
            return success(loader.faults().describe());
        if (w.size() == 2 && w[1] == "off") {
            loader.faults().clear();
            return success("no loader faults");
        }
        std::string error;
        if (!loader.faults().add(std::vector<std::string>(w.begin() + 1, w.end()), &error))
            return failure(error);
        return success(loader.faults().describe());
    }
    if (verb == "loader-delay") {
        int ms = 0;
        // Unlike stall, 0 is allowed here: modules enter their loader with no delay.
        if (w.size() != 2 || !parseNumber(w[1], ms) || ms < 0 || ms > 600000)
            return failure("usage: loader-delay MS (0..600000)");
        sim.loader().setEntryDelay(ms);
        return success("modules enter their loader after " + w[1] + " ms");
    }
    if (verb == "upload-version") {
        unsigned id = 0;
        if (w.size() != 3 || !parseNumber(w[1], id) || id < 1 || id > 15 || !parseVersion(w[2]))
            return failure("usage: upload-version ID a.b.c.d (ID 1..15)");
        sim.loader().setVersionAfterUpload(static_cast<std::uint8_t>(id), *parseVersion(w[2]));
        return success("module " + w[1] + " runs " + w[2] + " after a completed upload");
    }
    if (verb == "status") {
        int bit = -1;
        if (w.size() != 3 || !parseNumber(w[1], bit) || bit < 0 || bit > 63 || !parseSwitch(w[2], on))
            return failure("usage: status BIT on|off (BIT 0..63)");
        c.live().setStatusBit(bit, on);
        return success("status bit " + w[1] + (on ? " on" : " off"));
    }
    if (verb == "set")
        return setCommand(c, line);
    // The name comes from the raw line so blanks inside it survive. The literal "all" clears the
    // held flag on every parameter.
    if (verb == "release") {
        const std::string name = restAfter(line, 1);
        if (name == "all") {
            // Each entry is looked up again through at(index) so its held flag can be changed.
            for (const auto& [index, p] : c.parameters().all())
                c.parameters().at(index)->held = false;
            return success("all released");
        }
        Parameter* p = c.parameters().find(name);
        if (!p)
            return failure("no parameter '" + name + "'");
        p->held = false;
        return success(name + " released");
    }
    if (verb == "get") {
        const std::string name = restAfter(line, 1);
        // Live values are brought up to the current time first, so the answer shows the value as
        // it is now.
        c.live().update(c.now());
        const Parameter* p = c.parameters().find(name);
        if (!p)
            return failure("no parameter '" + name + "'");
        return success(name + " = " + valueJson(p->row.info, p->value.data()));
    }
    if (verb == "pilot") {
        if (w.size() != 2 || !parseSwitch(w[1], on))
            return failure("usage: pilot on|off");
        c.live().setPilot(on);
        return success(on ? "pilot on" : "pilot off");
    }
    if (verb == "state") {
        const MainState state = c.mainState();
        const char* stateText = state == MainState::Firmware ? "firmware"
                                : state == MainState::Loader ? "loader"
                                                             : "usb-loader";
        return success(std::string(sim.isPlugged() ? "plugged " + sim.ptyPath() : "unplugged") +
                       " peer=" + (sim.peerPresent() ? "present" : "absent") + " main=" + stateText);
    }
    if (verb == "requests") {
        return success("writes applied " + std::to_string(c.appliedWrites().size()) + " repeats answered " +
                       std::to_string(c.repeatsAnswered()) + " bad frames " + std::to_string(c.badFrames()));
    }
    // crc with other than one argument, and log with fewer than two, fall through to the
    // unknown-command answer.
    if (verb == "crc" && w.size() == 2) {
        if (w[1] == "off") {
            // "off" keeps the current seed and only turns checksums off.
            c.setCrc(FrameCrc{c.crc().seed, false});
            return success("crc off");
        }
        std::string_view hex = w[1];
        // A 0x or 0X prefix is dropped only when more text follows; "0x" alone parses as "0" with
        // 'x' left over, and fails.
        if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X'))
            hex.remove_prefix(2);
        unsigned seed = 0;
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), seed, 16);
        // Example: "crc 0xFFFF" is accepted, but "crc 10000" gives 0x10000, which is over 0xFFFF
        // and rejected.
        if (r.ec != std::errc() || r.ptr != hex.data() + hex.size() || seed > 0xFFFF)
            return failure("crc takes a 16-bit hex seed or off: '" + w[1] + "'");
        c.setCrc(FrameCrc{static_cast<std::uint16_t>(seed), true});
        return success("crc " + w[1]);
    }
    if (verb == "log" && w.size() >= 3) {
        unsigned logType = 0;
        if (!parseNumber(w[1], logType) || logType > 255)
            return failure("log type must be 0..255: '" + w[1] + "'");
        std::string text = restAfter(line, 2);
        int lengthByte = -1;
        // Only the last "len=" counts, and only when it starts the text or follows a blank, so
        // "hello_len=3" stays part of the message.
        const std::size_t lenAt = text.rfind("len=");
        if (lenAt != std::string::npos && (lenAt == 0 || text[lenAt - 1] == ' ' || text[lenAt - 1] == '\t')) {
            // Everything after "len=" must be the number, so "hi len=3 x" fails.
            if (!parseNumber(std::string_view(text).substr(lenAt + 4), lengthByte) || lengthByte < 0 ||
                lengthByte > 255)
                return failure("len must be 0..255");
            // Cuts the text at the blanks before "len=". Example: "hello len=3" has lenAt 6, the
            // trim keeps "hello", and lengthByte is 3.
            text = text.substr(0, text.find_last_not_of(" \t", lenAt == 0 ? 0 : lenAt - 1) + 1);
            // When "len=" starts the text, the trim above would still keep its first character, so
            // the text is emptied.
            if (lenAt == 0)
                text.clear();
        }
        // The length byte is a single byte, so a text over 255 bytes could not be described by it.
        if (text.size() > 255)
            return failure("a log text holds at most 255 bytes");
        // A lengthByte of -1 makes sendLog use the text's real size.
        c.sendLog(static_cast<std::uint8_t>(logType), text, lengthByte);
        return success("log " + w[1] + " sent");
    }
    return failure("unknown command '" + verb + "' (try help)");
}

} // namespace sim
