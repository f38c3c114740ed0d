// A script file run against a model holding a few values and a link that only records what it is given. A script
// that builds sends exactly one frame of its computed size, between 1 and kMaxBytes bytes, the buffer it kept; one
// that fails sends nothing. Every "func length" field of a name used once holds that size at its width.
#include "core/protocol/dev_value.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_script.h"
#include "devtools/core/dev_text.h"
#include "link/dev_io.h"
#include "scratch_folder.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

class RecordingLink : public opu::NullDevIo
{
public:
    std::vector<std::vector<std::uint8_t>> frames;
    bool write(const void* frame, int length) override
    {
        require(length >= 0 && length <= opu::DevScript::kMaxBytes, "a frame of an impossible length was sent");
        const auto* bytes = static_cast<const std::uint8_t*>(frame);
        frames.emplace_back(bytes, bytes + length);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTemporaryDir dir(scratchFolderTemplate());
    require(dir.isValid(), "no temporary folder");
    const std::string path = dir.filePath(QStringLiteral("script.txt")).toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    opu::DevModel model;
    model.setValue(L"rc", L"channel", DevValue::ofInt16u(0x1234));
    model.setValue(L"gps", L"fix", DevValue::ofInt8u(3));
    DevValue wide = DevValue::ofTypeName(L"int64s");
    wide.assignInt(-2);
    model.setValue(L"imu", L"wide", wide);

    RecordingLink link;
    opu::setCurrentDevIo(&link);
    opu::DevScript script(&model);
    const bool sent = script.runFile(path);
    opu::setCurrentDevIo(nullptr);

    if (!sent) {
        require(link.frames.empty(), "a failed script sent a frame");
        return 0;
    }
    require(link.frames.size() == 1, "a script sent other than one frame");
    const std::vector<std::uint8_t>& frame = link.frames.front();
    require(script.totalSize() > 0 && script.totalSize() <= opu::DevScript::kMaxBytes, "frame size out of range");
    require(static_cast<int>(frame.size()) == script.totalSize() && frame == script.buffer(),
            "the frame sent is not the one built");

    // Lines of the data section with a name of their own: a "func length" one holds the size at its offset.
    std::vector<std::wstring> lines;
    require(devtext::readByteLines(path, lines), "script cannot be read again");
    bool inData = false;
    std::map<std::wstring, int> uses;
    std::vector<std::deque<std::wstring>> dataLines;
    for (const std::wstring& line : lines) {
        const std::wstring prepared = devtext::prepareLine(line);
        if (prepared.empty() || devtext::isComment(prepared))
            continue;
        if (prepared == L"begin data" || prepared == L"begin modify" || devtext::splitWords(prepared)[0] == L"end") {
            inData = prepared == L"begin data";
            continue;
        }
        if (!inData)
            continue;
        dataLines.push_back(devtext::splitWords(prepared));
        ++uses[devtext::wordAt(dataLines.back(), 1)];
    }
    int offset = 0;
    for (const auto& words : dataLines) {
        DevValue value = DevValue::ofTypeName(words[0]);
        require(value.type >= 0, "a frame built with an unknown type");
        int width = value.size();
        if (devtext::wordAt(words, 2) == L"null")
            break; // counts read like atoi: the layout after one is not followed here
        if (uses[devtext::wordAt(words, 1)] == 1 && devtext::wordAt(words, 2) == L"func" &&
            devtext::wordAt(words, 3) == L"length") {
            value.assignInt(script.totalSize());
            require(std::equal(value.bytes, value.bytes + width, frame.begin() + offset), "length field is wrong");
        }
        offset += width;
    }
    return 0;
}
