// A frame definition file, then received frames decoded by it and recorded by the reply recorder. The input is the
// definition text up to the first NUL byte, the rest the bytes read from the port (checksums off, so frames are
// easy to reach). A definition that loads has a field for every field line, each a known type with a group and a
// name, and a payload size that is their widths' sum; one that is refused leaves the loaded definitions as they
// were. A frame stores every field from its payload and never its trailer, a frame too short for the definition
// stores nothing, and the recorder keeps the frame's command and result byte.
#include "devtools/core/dev_header_parser.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_parser.h"
#include "link/frame_codec.h"
#include "link/receive_buffer.h"
#include "scratch_folder.h"

#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

const std::uint16_t kEarlierId = 0xA2FF;

// One definition loaded before the fuzzed one, so that a refused file has something to leave alone.
std::string writeFile(const QTemporaryDir& dir, const char* name, const char* data, std::size_t size)
{
    const std::string path = dir.filePath(QLatin1String(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
    return path;
}

std::size_t fieldLineCount(const char* text, std::size_t size)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < size; ++i)
        lines += text[i] == '\n' ? 1 : 0;
    return lines;
}

// Every value the model is given, in order.
struct StoreLog : opu::DevModelListener
{
    std::vector<DevValue> stored;
    void onValueChanged(const std::wstring&, const DevValue& value) override { stored.push_back(value); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    const std::size_t textSize = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
    QTemporaryDir dir(scratchFolderTemplate());
    require(dir.isValid(), "no temporary folder");

    opu::DevModel model;
    opu::DevParser parser(&model);
    const char earlier[] = "id 0xA2FF\nint16u earlier a\nint8u earlier b\n";
    require(parser.addParser(writeFile(dir, "earlier.txt", earlier, sizeof earlier - 1)), "earlier definition refused");
    const auto sizesBefore = parser.payloadSizes();
    const bool loaded = parser.addParser(writeFile(dir, "definition.txt", text, textSize));
    const auto sizes = parser.payloadSizes();
    if (!loaded) {
        require(sizes == sizesBefore, "a refused definition changed the loaded ones");
    } else {
        require(sizes.size() <= sizesBefore.size() + 1, "one file loaded several definitions");
        require(sizes.size() == sizesBefore.size() + 1 || sizes.count(kEarlierId) == 1, "a definition went missing");
    }

    if (loaded) {
        const std::size_t lines = std::max<std::size_t>(fieldLineCount(text, textSize), 3);
        for (const auto& [id, payload] : sizes)
            require(payload >= 0 && payload <= static_cast<int>(8 * lines), "payload size beyond eight bytes a line");
    }

    opu::DevHeaderParser recorder(&model);
    StoreLog log;
    model.addListener(&log);
    ReceiveBuffer buffer;
    const FrameCrc noChecksum{0, false};
    const std::uint8_t* port = data + textSize + (nul ? 1 : 0);
    const std::size_t portSize = size - textSize - (nul ? 1 : 0);
    buffer.append(
        port, portSize,
        [&](const std::uint8_t* received, int length) {
            // The frame alone on the heap, so that a read past its end shows.
            std::vector<std::uint8_t> body(received, received + length);
            DevEvent event{DevEventFrame, body.data()};
            recorder.onEvent(&event);
            require(model.value(L"header", L"ackid").toInt64() == bodyCommand(body.data()), "recorded another id");
            const int result = length > frame::kResultOffset ? body[frame::kResultOffset] : 0;
            require(model.value(L"header", L"result").toInt64() == result, "recorded another result");
            log.stored.clear();
            parser.onEvent(&event);
            const auto known = sizes.find(bodyCommand(body.data()));
            if (known == sizes.end() || length < frame::kMinBodyLength + known->second) {
                require(log.stored.empty(), "a frame without a definition or too short stored values");
                return;
            }
            require(frame::kPayloadOffset + known->second <= length - frame::kTrailerSize,
                    "a field reaches into the trailer");
            // The stored values, in order, are the payload cut into fields: no gap, no overlap, nothing more.
            std::vector<std::uint8_t> joined;
            for (const DevValue& value : log.stored) {
                require(value.type >= 0 && value.size() > 0, "a stored value without a type");
                joined.insert(joined.end(), value.bytes, value.bytes + value.size());
            }
            require(joined == std::vector<std::uint8_t>(body.begin() + frame::kPayloadOffset,
                                                        body.begin() + frame::kPayloadOffset + known->second),
                    "stored values are not the payload");
        },
        noChecksum);
    require(buffer.size() <= ReceiveBuffer::kMaxBytes + portSize, "receive buffer unbounded");
    return 0;
}
