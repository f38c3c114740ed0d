/*
 * Implements the console's built-in commands as plain callbacks and registers them with their
 * argument counts and contexts. Each callback gets arguments whose count execute has already
 * checked. Its context is the object passed at registration (the script runner, the parser, the
 * model or the console itself), or null for commands that act on the current link or on the frame
 * codec's globals. run nests file execution through execute, bounded on each thread by depth and
 * by a file count for each command.
 */
#include "core/protocol/dev_value.h"
#include "core/protocol/value_type_names.h"
#include "devtools/core/dev_console.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_parser.h"
#include "devtools/core/dev_script.h"
#include "devtools/core/dev_text.h"
#include "link/console_log.h"
#include "link/dev_io.h"
#include "link/frame_codec.h"

#include <cstdio>
#include <map>

namespace {

using Arguments = DevConsole::Arguments;

// The "run" files open on this thread right now, so that a file that runs itself stops, and the files the outermost
// one has run so far, so that files running one another several times each stop too.
thread_local int t_runDepth = 0;
thread_local int t_runFiles = 0;

bool hasContext(void* context)
{
    if (context == nullptr)
        std::printf("Null Ptr has pass!\n");
    return context != nullptr;
}

// The value starts as an int16u zero before the text is parsed into it, and the result is cut to
// 16 bits.
std::uint16_t readInt16u(const std::wstring& text)
{
    DevValue value = DevValue::ofInt16u(0);
    DevValue::fromText(text, value);
    return static_cast<std::uint16_t>(value.toInt64());
}

bool runScript(Arguments& arguments, void* context)
{
    // Unlike most commands here, a null runner fails without a message.
    if (context == nullptr)
        return false;
    return static_cast<opu::DevScript*>(context)->runFile(devtext::toUtf8(arguments[0]));
}

bool query(Arguments& arguments, void*)
{
    opu::currentDevIo()->query(readInt16u(arguments[0]));
    return true;
}

bool showAll(Arguments&, void* context)
{
    if (!hasContext(context))
        return false;
    // Rows are collected per group in a std::map, so groups print in key order, and rows within a
    // group print in the model's key order.
    std::map<std::wstring, std::wstring> blocks;
    for (const auto& [key, value] : static_cast<opu::DevModel*>(context)->values()) {
        std::wstring group, name;
        opu::splitModelKey(key, group, name);
        std::wstring typeName = valueTypeName(value.type);
        // Names and type names are padded to at least 10 characters so the columns line up; longer
        // ones widen their row.
        name.resize(std::max<std::size_t>(name.size(), 10), L' ');
        typeName.resize(std::max<std::size_t>(typeName.size(), 10), L' ');
        blocks[group] += L"  " + name + typeName + L" " + value.toText() + L"\n";
    }
    for (const auto& [group, block] : blocks)
        std::printf("%s ->\n%s", devtext::toUtf8(group).c_str(), devtext::toUtf8(block).c_str());
    return true;
}

bool upgradeFromFile(Arguments&, void* context)
{
    // The context is the console itself, registered as this in registerCommands.
    return static_cast<DevConsole*>(context)->openUpgradeDialog();
}

bool addParser(Arguments& arguments, void* context)
{
    if (!hasContext(context))
        return false;
    return static_cast<opu::DevParser*>(context)->addParser(devtext::toUtf8(arguments[0]));
}

bool listParsers(Arguments&, void* context)
{
    if (!hasContext(context))
        return false;
    std::printf("  %-19s| %-20s\n", "Command ID", "Command Length(Exclude Head)");
    for (const auto& [id, size] : static_cast<opu::DevParser*>(context)->payloadSizes())
        std::printf("  %-20X %-20d\n", id, size);
    return true;
}

bool echoParser(Arguments& arguments, void* context)
{
    if (!hasContext(context))
        return false;
    auto* parser = static_cast<opu::DevParser*>(context);
    // Any word other than on or off leaves the echo as it was and still succeeds.
    if (arguments[0] == L"on")
        parser->setEcho(true);
    else if (arguments[0] == L"off")
        parser->setEcho(false);
    return true;
}

bool setCrc(Arguments& arguments, void*)
{
    // The seed is an atomic shared with the frame codec, so this store is safe from the console
    // thread.
    frameCrcSeed.store(readInt16u(arguments[0]));
    debugPrint(1, "", "current crc %X", frameCrcSeed.load());
    return true;
}

bool getCrc(Arguments&, void*)
{
    debugPrint(1, "", "current crc %X, %s", frameCrcSeed.load(), frameCrcEnabled.load() ? "on" : "off");
    return true;
}

bool runFile(Arguments& arguments, void* context)
{
    if (!hasContext(context) || t_runDepth >= DevConsole::kMaxRunDepth)
        return false;
    // Depth zero means this is a command's outermost run, so the file count restarts; nested runs
    // keep adding to it.
    if (t_runDepth == 0)
        t_runFiles = 0;
    if (t_runFiles >= DevConsole::kMaxRunFiles) {
        // Counting one past the limit makes the message print only on the first refusal; later
        // refusals see the higher count and fail quietly.
        if (t_runFiles == DevConsole::kMaxRunFiles) { // said once a command
            std::printf("run: one command runs at most %d files; the further ones are refused\n",
                        DevConsole::kMaxRunFiles);
            ++t_runFiles;
        }
        return false;
    }
    // The file counts against the limit before it is read, so unreadable files use up the
    // allowance too.
    ++t_runFiles;
    std::vector<std::wstring> lines;
    if (!devtext::readByteLines(devtext::toUtf8(arguments[0]), lines))
        return false;
    auto* console = static_cast<DevConsole*>(context);
    // Depth rises only while this file's lines execute, so a run inside it sees depth + 1 and is
    // refused once the depth reaches kMaxRunDepth.
    ++t_runDepth;
    // Each line is executed and reported on its own. A failing line does not stop the file, and
    // the run still returns true.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string text = devtext::toUtf8(lines[i]);
        if (console->execute(lines[i]))
            std::printf("%-76sOK!\n", text.c_str());
        else
            std::printf("[%4d]Error command : %s\n", static_cast<int>(i) + 1, text.c_str());
    }
    --t_runDepth;
    return true;
}

bool closeLink(Arguments&, void*)
{
    opu::currentDevIo()->close();
    std::printf("Close ok!\n");
    return true;
}

bool openLink(Arguments&, void*)
{
    return opu::currentDevIo()->reopen();
}

bool enableCrc(Arguments& arguments, void*)
{
    // Any argument other than on turns the CRC off.
    frameCrcEnabled.store(arguments[0] == L"on" ? 1 : 0);
    return true;
}

bool quitConsole(Arguments&, void* context)
{
    static_cast<DevConsole*>(context)->requestQuit();
    return true;
}

} // namespace

void DevConsole::registerCommands(opu::DevScript* runner, opu::DevParser* parser, opu::DevModel* model)
{
    // The order of registration does not matter: the table is a map, so help lists commands in
    // name order.
    addCommand(L"cmd", 1, runScript, runner, L"cmd [file]", L"");
    addCommand(L"query", 1, query, nullptr, L"query [cmdid]", L"");
    addCommand(L"showall", 0, showAll, model, L"", L"");
    addCommand(L"dlgup", 0, upgradeFromFile, this, L"Upgrade select file", L"");
    addCommand(L"addparser", 1, addParser, parser, L"addparser [file]", L"");
    addCommand(L"getparsers", 0, listParsers, parser, L"", L"");
    addCommand(L"echoparser", 1, echoParser, parser, L"", L"");
    addCommand(L"setcrc", 1, setCrc, nullptr, L"", L"");
    addCommand(L"getcrc", 0, getCrc, nullptr, L"", L"");
    addCommand(L"run", 1, runFile, this, L"run command list", L"");
    addCommand(L"close", 0, closeLink, nullptr, L"", L"");
    addCommand(L"open", 0, openLink, nullptr, L"", L"");
    addCommand(L"enablecrc", 1, enableCrc, nullptr, L"", L"");
    addCommand(L"quit", 0, quitConsole, this, L"", L"");
}
