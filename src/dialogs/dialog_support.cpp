/*
 * Helpers the dialogs share: the skin, the link test, name and index lookups that fall back when
 * no command table exists, typed reads of cached values, and writes that are dropped when no
 * command manager exists.
 */
#include "dialogs/dialog_support.h"

#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/link_state.h"
#include "params/value_cache.h"

#include <QDialog>

namespace dialogs {

void skinDialog(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    dialog->setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/res/dlg_bg.png);}"));
}

bool linkIsUp()
{
    return opu::linkState()->isConnected();
}

std::uint16_t indexOf(const std::string& name)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    return table ? table->indexOf(name) : opu::QCommandTable::kInvalidIndex;
}

std::string nameOf(std::uint16_t index)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    return table ? table->nameOf(index) : std::string("null");
}

namespace {
// Assembles the cached value's first eight bytes little-endian into one word: byte 0 lands in the
// lowest bits, so bytes 01 02 00 00 00 00 00 00 give 0x0201. Each typed reader keeps only the low
// bits it needs.
std::uint64_t cachedBits(const std::string& name)
{
    const DevValue value = opu::GlobalDataCache::instance()->value(name);
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | value.bytes[i];
    return bits;
}
} // namespace

std::uint8_t cachedU8(const std::string& name)
{
    return static_cast<std::uint8_t>(cachedBits(name));
}

std::int16_t cachedI16(const std::string& name)
{
    // Narrowing to unsigned first and then to signed reads the low 16 bits as two's complement, so
    // cached bytes FF FF give -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(cachedBits(name)));
}

std::uint16_t cachedU16(const std::string& name)
{
    return static_cast<std::uint16_t>(cachedBits(name));
}

std::uint32_t cachedU32(const std::string& name)
{
    return static_cast<std::uint32_t>(cachedBits(name));
}

std::int32_t cachedI32(const std::string& name)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(cachedBits(name)));
}

void writeValue(std::uint16_t index, const void* value)
{
    if (qCmdManager* manager = qCmdManager::instance())
        manager->writeCmd(index, value);
}

void writeValue(const std::string& name, const void* value)
{
    if (qCmdManager* manager = qCmdManager::instance())
        manager->writeCmd(name, value);
}

} // namespace dialogs
