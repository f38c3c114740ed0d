/*
 * Runs a script file that builds one outgoing frame and writes it to the current link. runFile
 * sorts the lines into data, modify and other sections. layoutData gives each data field's name an
 * offset and fixes the total size. fillData then writes constants, model values or the total
 * length into those offsets of a zeroed buffer.
 */
#include "devtools/core/dev_script.h"

#include "core/protocol/dev_value.h"
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_text.h"
#include "link/dev_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

namespace opu {
namespace {

// The zero-filling count as atoi reads it, held at kMaxBytes + 1 so that a huge count cannot wrap.
int readCount(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long n = 0;
    // Each step is clamped, so n never exceeds kMaxBytes + 1: a string of many digits stops there
    // instead of overflowing. Reading ends at the first non-digit, as atoi does.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        n = std::min<long long>(n * 10 + (text[i] - L'0'), DevScript::kMaxBytes + 1);
    // A negative count comes back negative, which layoutData ignores.
    return static_cast<int>(negative ? -n : n);
}

enum class Section {
    None,
    Data,
    Modify
};

} // namespace

DevScript::DevScript(DevModel* model)
    : m_model(model)
{
}

DevScript::DevScript()
    : DevScript(DevModel::instance())
{
}

bool DevScript::runFile(const std::string& path)
{
    std::vector<std::wstring> lines;
    if (!devtext::readByteLines(path, lines))
        return false;
    // All state from the previous run is cleared first, so nothing of an earlier frame survives
    // into this one.
    m_dataLines.clear();
    m_modifyLines.clear();
    m_otherLines.clear();
    m_buffer.clear();
    m_offsets.clear();
    m_totalSize = 0;
    Section section = Section::None;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::wstring prepared = devtext::prepareLine(lines[i]);
        if (prepared.empty() || devtext::isComment(prepared))
            continue;
        const auto words = devtext::splitWords(prepared);
        if (words[0] == L"begin") {
            // The section name is the rest of the prepared line after begin and one separator. A
            // begin line naming anything else falls through and is kept as an ordinary line.
            const std::wstring rest = prepared.substr(std::min(prepared.size(), words[0].size() + 1));
            if (rest == L"data") {
                section = Section::Data;
                continue;
            }
            if (rest == L"modify") {
                section = Section::Modify;
                continue;
            }
        }
        // end closes whatever section is open, and is accepted outside any section as well.
        if (words[0] == L"end") {
            section = Section::None;
            continue;
        }
        // Line numbers are 1-based file positions that count skipped lines, so error messages
        // point at the real line of the file.
        ScriptLine line{static_cast<int>(i) + 1, prepared};
        (section == Section::Data     ? m_dataLines
         : section == Section::Modify ? m_modifyLines
                                      : m_otherLines)
            .push_back(std::move(line));
    }
    if (!fillData()) {
        std::printf("create command fail!\n");
        return false;
    }
    // The buffer holds exactly m_totalSize bytes, as sized by layoutData.
    currentDevIo()->write(m_buffer.data(), m_totalSize);
    return true;
}

bool DevScript::layoutData()
{
    m_offsets.clear();
    m_totalSize = 0;
    for (const auto& [number, text] : m_dataLines) {
        const auto words = devtext::splitWords(text);
        const DevValue value = DevValue::ofTypeName(words[0]);
        if (value.type < 0) {
            std::printf("Script Error [%4d] : %s\n", number, devtext::toUtf8(text).c_str());
            return false;
        }
        int size = value.size();
        // A null field reserves its type width plus count - 1 more bytes: width w with count 4
        // takes w + 3 bytes, and a count of zero or less keeps just w.
        if (devtext::wordAt(words, 2) == L"null") {
            const int n = readCount(devtext::wordAt(words, 3));
            if (n > 0)
                size += n - 1;
        }
        // Either size check fails the whole script without naming a line.
        if (size > kMaxBytes || m_totalSize + size > kMaxBytes)
            return false;
        // A second field of one name would fill the first one's place with its own width, over the next field.
        if (!m_offsets.try_emplace(devtext::wordAt(words, 1), m_totalSize).second) {
            std::printf("Script Error [%4d] : %s\n", number, devtext::toUtf8(text).c_str());
            return false;
        }
        m_totalSize += size;
    }
    // A script with no data lines has a size of 0 and fails.
    if (m_totalSize <= 0)
        return false;
    // The buffer starts zeroed, so null fields and fields that are left unfilled send zeros.
    m_buffer.assign(static_cast<std::size_t>(m_totalSize), 0);
    return true;
}

bool DevScript::fillData()
{
    if (!layoutData())
        return false;
    for (const auto& line : m_dataLines) {
        const auto words = devtext::splitWords(line.second);
        DevValue value = DevValue::ofTypeName(words[0]);
        const int width = value.size();
        // layoutData put every data line's name into m_offsets, so at finds each one.
        const int offset = m_offsets.at(devtext::wordAt(words, 1));
        const auto put = [&](const std::uint8_t* source, int count) {
            // Writes are clipped at the buffer's end.
            const int room = std::min(count, m_totalSize - offset);
            std::memcpy(m_buffer.data() + offset, source, static_cast<std::size_t>(room));
        };
        const std::wstring kind = devtext::wordAt(words, 2);
        const std::wstring argument = devtext::wordAt(words, 3);
        // A null kind, or any kind not handled below, writes nothing and leaves the zeros.
        if (kind == L"const") {
            DevValue::fromText(argument, value);
            put(value.bytes, width);
        } else if (kind == L"value") {
            if (m_model == nullptr)
                continue;
            // A model value is copied only when it is set, and at most the field's width of it, so
            // a missing value leaves zeros and a wider one is cut.
            const DevValue stored = m_model->value(argument, devtext::wordAt(words, 4));
            if (stored.type >= 0)
                put(stored.bytes, std::min(stored.size(), width));
        } else if (kind == L"func" && argument == L"length") {
            // The field receives the whole frame's size, this field included, at its own width.
            value.assignInt(m_totalSize);
            put(value.bytes, width);
        }
    }
    return true;
}

} // namespace opu
