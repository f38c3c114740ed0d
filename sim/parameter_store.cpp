/*
 * Holds every table parameter's current value, indexed both by table index and by name, with the
 * name map storing the index map's key. Values start at each row's default. write is the path for
 * requests from the program and checks writability and range, setNumber and setBytes change any
 * entry directly, and reset restores defaults only for writable entries.
 */
#include "sim/parameter_store.h"

#include <algorithm>
#include <cstring>

namespace sim {

ParameterStore::ParameterStore(std::vector<TableRow> rows)
{
    for (auto& row : rows) {
        // A later row of the same name or index takes the place of the earlier one, as in the program's table.
        const auto old = m_byName.find(row.name);
        if (old != m_byName.end())
            m_byIndex.erase(old->second);
        Parameter p;
        p.value = defaultValue(row.info);
        p.row = std::move(row);
        const std::uint16_t index = p.row.info.index;
        // Example: rows ("a", 5) then ("b", 5) leave only "b" at index 5, because the name "a" is
        // dropped here; rows ("a", 5) then ("a", 7) leave "a" at 7 after the erase above.
        const auto taken = m_byIndex.find(index);
        if (taken != m_byIndex.end())
            m_byName.erase(taken->second.row.name);
        m_byName[p.row.name] = index;
        m_byIndex[index] = std::move(p);
    }
}

const Parameter* ParameterStore::at(std::uint16_t index) const
{
    const auto it = m_byIndex.find(index);
    return it == m_byIndex.end() ? nullptr : &it->second;
}

Parameter* ParameterStore::at(std::uint16_t index)
{
    const auto it = m_byIndex.find(index);
    return it == m_byIndex.end() ? nullptr : &it->second;
}

const Parameter* ParameterStore::find(std::string_view name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : at(static_cast<std::uint16_t>(index));
}

Parameter* ParameterStore::find(std::string_view name)
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : at(static_cast<std::uint16_t>(index));
}

int ParameterStore::indexOf(std::string_view name) const
{
    const auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? -1 : it->second;
}

int ParameterStore::valueSize(std::uint16_t index) const
{
    const Parameter* p = at(index);
    return p ? static_cast<int>(p->value.size()) : -1;
}

WriteResult ParameterStore::write(std::uint16_t index, const std::uint8_t* bytes)
{
    Parameter* p = at(index);
    if (!p)
        return WriteResult::Rejected;
    if (!(p->row.info.attribute & AttributeWritable))
        return WriteResult::ReadOnly;
    // Reads exactly the stored value's size from bytes, so the caller must supply valueSize(index)
    // bytes; the range check works on this copy, so a rejected write leaves the old value as it
    // was.
    std::vector<std::uint8_t> value(bytes, bytes + p->value.size());
    const ClampResult clamp = clampToRange(p->row.info, value.data());
    if (clamp == ClampResult::Rejected)
        return WriteResult::Rejected;
    p->value = std::move(value);
    return clamp == ClampResult::Clamped ? WriteResult::Clamped : WriteResult::Stored;
}

void ParameterStore::reset(std::uint16_t index)
{
    Parameter* p = at(index);
    if (p && (p->row.info.attribute & AttributeWritable))
        p->value = defaultValue(p->row.info);
}

void ParameterStore::resetAll()
{
    for (auto& [index, p] : m_byIndex)
        reset(index);
}

void ParameterStore::setNumber(std::uint16_t index, double number)
{
    if (Parameter* p = at(index))
        p->value = fromNumber(p->row.info, number);
}

void ParameterStore::setBytes(std::uint16_t index, const std::vector<std::uint8_t>& bytes)
{
    if (Parameter* p = at(index)) {
        // Zero-filling first means shorter input leaves the tail zero and longer input is cut: a
        // 4-byte value given {1, 2} becomes {1, 2, 0, 0}.
        std::fill(p->value.begin(), p->value.end(), 0);
        std::memcpy(p->value.data(), bytes.data(), std::min(bytes.size(), p->value.size()));
    }
}

double ParameterStore::number(std::uint16_t index) const
{
    const Parameter* p = at(index);
    // An unknown index reads as 0, the same as a stored zero.
    return p ? toNumber(p->row.info, p->value.data()) : 0;
}

double ParameterStore::number(std::string_view name, double fallback) const
{
    const Parameter* p = find(name);
    return p ? toNumber(p->row.info, p->value.data()) : fallback;
}

} // namespace sim
