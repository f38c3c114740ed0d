#include "dialog_support.h"

#include "command_manager.h"
#include "command_table.h"
#include "link_state.h"
#include "value_cache.h"

#include <QColor>
#include <QDialog>
#include <QPalette>

namespace dialogs {

void skinDialog(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    dialog->setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/res/dlg_bg.png);}"));
    // The skin is dark whatever the application's palette: text and controls in the program's dark palette.
    QPalette p = dialog->palette();
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xed, 0xf3));
    p.setColor(QPalette::Text, QColor(0x1e, 0x2a, 0x33));
    p.setColor(QPalette::Base, QColor(0xf4, 0xf7, 0xfa));
    p.setColor(QPalette::Button, QColor(0x31, 0x41, 0x4e));
    p.setColor(QPalette::ButtonText, QColor(0xe6, 0xed, 0xf3));
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x9d, 0xe0));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9f, 0xb0, 0xbf));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7a, 0x8a, 0x99));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x5a, 0x6a, 0x78));
    dialog->setPalette(p);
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
