/*
 * Loads frame definition files into compiled field lists keyed by command id and decodes incoming
 * frames into the model with them. addParser reads and compiles a file outside the lock and puts
 * the finished shared definition in under it. onEvent looks up the definition under the lock,
 * keeps the shared pointer and decodes after releasing the lock, so a replacement made during
 * decoding leaves the old definition alive until the decode ends.
 */
#include "devtools/core/dev_parser.h"

#include "core/protocol/value_type_names.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_text.h"
#include "link/frame_codec.h"

#include <cstdio>

namespace opu {

DevParser::DevParser(DevModel* model)
    : m_model(model)
{
}

DevParser::DevParser()
    : DevParser(DevModel::instance())
{
}

bool DevParser::addParser(const std::string& path)
{
    std::vector<std::wstring> lines;
    if (!devtext::readByteLines(path, lines))
        return false;
    auto definition = std::make_shared<FrameDefinition>();
    DevValue id = DevValue::ofInt16u(0);
    for (const std::wstring& line : lines) {
        const std::wstring prepared = devtext::prepareLine(line);
        if (prepared.empty() || devtext::isComment(prepared))
            continue;
        const auto words = devtext::splitWords(prepared);
        // With several id lines the last one keys the definition; a file with none is stored under
        // the initial 0.
        if (words[0] == L"id")
            DevValue::fromText(devtext::wordAt(words, 1), id);
        else
            definition->lines.push_back(prepared);
    }
    // Compiling happens before the lock is taken, so a faulty file never touches the map.
    if (!compileDefinition(*definition))
        return false;
    std::lock_guard lock(m_lock);
    m_definitions[static_cast<std::uint16_t>(id.toInt64())] = std::move(definition);
    return true;
}

bool DevParser::compileDefinition(FrameDefinition& definition)
{
    definition.payloadSize = 0;
    definition.fields.clear();
    for (const std::wstring& line : definition.lines) {
        const auto words = devtext::splitWords(line);
        FieldDefinition field{devtext::wordAt(words, 1), devtext::wordAt(words, 2), DevValue()};
        const std::wstring typeName = devtext::wordAt(words, 0);
        // Each field needs a type, a group and a name word; any further words are ignored.
        if (typeName.empty() || field.group.empty() || field.name.empty()) {
            std::printf("Command error -> %s\n", devtext::toUtf8(line).c_str());
            return false;
        }
        field.prototype = DevValue::ofTypeName(typeName);
        if (field.prototype.type < 0) {
            std::printf("Unknown type %s\n", devtext::toUtf8(typeName).c_str());
            return false;
        }
        // payloadSize is the sum of the prototype sizes, which decodeFrame compares with the body
        // length before it reads any field.
        definition.payloadSize += field.prototype.size();
        definition.fields.push_back(std::move(field));
    }
    return true;
}

void DevParser::onEvent(DevEvent* event)
{
    if (event == nullptr || event->type != DevEventFrame || event->data == nullptr)
        return;
    const auto* body = static_cast<const std::uint8_t*>(event->data);
    std::shared_ptr<const FrameDefinition> definition;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_definitions.find(bodyCommand(body));
        if (it == m_definitions.end())
            return;
        definition = it->second;
    }
    decodeFrame(body, *definition);
}

void DevParser::decodeFrame(const std::uint8_t* body, const FrameDefinition& definition)
{
    // A body that is too short is dropped whole, so none of that frame's fields are stored.
    if (bodyLength(body) < frame::kMinBodyLength + definition.payloadSize || m_model == nullptr)
        return;
    // Echo is read once per frame, so a toggle during decoding cannot split that frame's printout.
    const bool echoOn = echo();
    int offset = frame::kPayloadOffset;
    for (const FieldDefinition& field : definition.fields) {
        DevValue value = field.prototype;
        // The offset advances by the byte count that assignBytes reports, starting at the payload
        // offset, so fields are packed with no padding.
        offset += value.assignBytes(body + offset);
        // Each field is stored as soon as it is decoded, so listeners see a frame's fields arrive
        // one at a time.
        m_model->setValue(field.group, field.name, value);
        if (echoOn)
            std::printf("%-20s%-20s%-20s\n", devtext::toUtf8(field.group).c_str(), devtext::toUtf8(field.name).c_str(),
                        devtext::toUtf8(value.toText()).c_str());
    }
}

std::map<std::uint16_t, int> DevParser::payloadSizes() const
{
    std::lock_guard lock(m_lock);
    std::map<std::uint16_t, int> sizes;
    for (const auto& [id, definition] : m_definitions)
        sizes[id] = definition->payloadSize;
    return sizes;
}

} // namespace opu
