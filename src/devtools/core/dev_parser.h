#pragma once

#include "core/protocol/dev_value.h"
#include "core/singleton.h"
#include "link/dev_io.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace opu {

class DevModel;

struct FieldDefinition
{
    std::wstring group;
    std::wstring name;
    DevValue prototype; // carries the field's type
};

// The payload of one command id as typed fields, from a definition file.
struct FrameDefinition
{
    int payloadSize = 0;
    std::vector<std::wstring> lines; // the prepared field lines, in file order
    std::vector<FieldDefinition> fields;
};

// Decodes received frames into the device model by definition files: a file names a command id ("id 0xA209") and
// lists typed fields ("int16u group name") that follow each other from body offset 26. A frame is decoded only when
// its payload holds every field (L >= 30 + payload size), so the trailer and checksum are never stored as values.
//
// Threads: onEvent runs on the thread that delivers device events, the console loads files and lists definitions on
// its own; the definitions sit under a leaf lock and are shared read-only, so a frame is decoded outside that lock.
class DevParser : public DevListener, public SingletonEx<DevParser>
{
public:
    explicit DevParser(DevModel* model);
    DevParser();

    // Loads one definition file and stores it under its id, replacing the id's earlier one. False when the file
    // cannot be read (silently) or a line is refused (with a message); the map then stays as it was.
    bool addParser(const std::string& path);
    // Compiles the lines into fields and the payload size; prints why and gives false on a faulty line.
    static bool compileDefinition(FrameDefinition& definition);

    void onEvent(DevEvent* event) override;
    // Stores every field of a body (from its length field) that is long enough for the definition.
    void decodeFrame(const std::uint8_t* body, const FrameDefinition& definition);

    // Payload size by command id, in id order.
    std::map<std::uint16_t, int> payloadSizes() const;
    void setEcho(bool on) { m_echo.store(on); }
    bool echo() const { return m_echo.load(); }

private:
    DevModel* const m_model;
    mutable std::mutex m_lock;
    std::map<std::uint16_t, std::shared_ptr<const FrameDefinition>> m_definitions;
    std::atomic<bool> m_echo{false};
};

} // namespace opu
