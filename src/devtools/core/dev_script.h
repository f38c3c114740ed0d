#pragma once

#include "core/singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace opu {

class DevModel;

// Builds one frame from a script file and sends it through the current link. The "begin data" section lists the
// frame's fields from its sync word on, one a line: type, name, kind ("const" text, "value" group name from the
// model, "func length" the data size, "null" n zero bytes), each field following the last without gaps.
//
// Nothing is written past a field or the frame: a model value wider than its field gives its low bytes, a field name
// used twice fails the script, and so does a field or a frame over kMaxBytes. Runs on the console's thread; the model
// takes its own lock.
class DevScript : public SingletonEx<DevScript>
{
public:
    static constexpr int kMaxBytes = 4096;

    explicit DevScript(DevModel* model);
    DevScript();

    // Reads, builds and sends. False when the file cannot be read (silently) or the frame cannot be built ("create
    // command fail!", nothing sent); the link's own result is not looked at.
    bool runFile(const std::string& path);
    // Offsets, total size and a zeroed buffer from the data lines; false on an unknown type or a repeated name (with
    // "Script Error" and the line), an empty or oversize data section.
    bool layoutData();
    // layoutData, then the fields' contents.
    bool fillData();

    const std::vector<std::uint8_t>& buffer() const { return m_buffer; }
    int totalSize() const { return m_totalSize; }

private:
    using ScriptLine = std::pair<int, std::wstring>; // line number from 1, prepared text

    DevModel* const m_model;
    std::vector<std::uint8_t> m_buffer;
    std::map<std::wstring, int> m_offsets;
    int m_totalSize = 0;
    std::vector<ScriptLine> m_dataLines;
    std::vector<ScriptLine> m_modifyLines; // read and kept; no command uses them yet
    std::vector<ScriptLine> m_otherLines;
};

} // namespace opu
