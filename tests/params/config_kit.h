#pragma once

// Helpers shared by the configuration-file tests: a controller that acknowledges writes, the values written, a filled
// cache and a file with a given payload.
#include "core/global_cfg.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/md5.h"
#include "params/value_cache.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/fake_link_state.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace configkit {

// Answers every write the way the controller does: a reply (a write reply unless told otherwise) with the records
// as the controller kept them, which is what was written unless kept names another value. On a lossy line the first
// lostSends sends of each write frame go unanswered.
class EchoingDevIo : public testkit::FakeDevIo
{
public:
    bool write(const void* frame, int length) override
    {
        const bool ok = FakeDevIo::write(frame, length);
        const auto* body = static_cast<const std::uint8_t*>(frame) + frame::kSyncSize;
        if (bodyCommand(body) == 0xA204 && echo && !lost(bodySequence(body))) {
            // The reply's result byte, then the records (sized up front: g++ -O2 misreads an insert here).
            const int records = std::max(0, bodyLength(body) - frame::kTrailerSize - frame::kPayloadOffset);
            std::vector<std::uint8_t> payload(1 + static_cast<std::size_t>(records), 0);
            std::memcpy(payload.data() + 1, body + frame::kPayloadOffset, static_cast<std::size_t>(records));
            opu::QCommandTable* table = opu::QCommandTable::instance();
            for (std::size_t at = 1; at + 2 <= payload.size();) {
                const std::uint16_t index = readLe16(&payload[at]);
                const auto size = static_cast<std::size_t>(table->sizeOf(index));
                if (const auto other = kept.find(index); other != kept.end())
                    std::copy(other->second.begin(), other->second.end(), payload.begin() + long(at + 2));
                at += 2 + size;
            }
            injectFrame(reply, bodySequence(body), payload);
        }
        return ok;
    }
    void clearLosses()
    {
        std::lock_guard guard(m_sendsLock);
        m_sends.clear();
        lostSends = 0;
    }
    std::atomic<bool> echo{true};
    std::atomic<std::uint16_t> reply{0xA205};
    std::atomic<int> lostSends{0};
    std::map<std::uint16_t, std::vector<std::uint8_t>> kept; // set while no write is under way

private:
    bool lost(std::uint16_t sequence)
    {
        std::lock_guard guard(m_sendsLock);
        return ++m_sends[sequence] <= lostSends;
    }
    std::mutex m_sendsLock;
    std::map<std::uint16_t, int> m_sends; // sends of each write frame, by sequence number
};

// The stage of the configuration-file tests: the shipped table, a connected link that echoes writes and the real
// command manager listening to it. start() and stop() frame a test case class, reset() each case.
struct Stage
{
    opu::QCommandTable table;
    testkit::FakeLinkState link;
    EchoingDevIo dev;
    qCmdManager* manager = nullptr;

    bool start(QObject* owner)
    {
        const bool loaded = table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")) == 345;
        opu::setCurrentDevIo(&dev);
        manager = new qCmdManager(owner);
        dev.addListener(manager);
        return loaded;
    }
    void stop()
    {
        delete manager;
        manager = nullptr;
        opu::setCurrentDevIo(nullptr);
    }
    void reset()
    {
        opu::GlobalDataCache::instance()->clearCommands();
        dev.clearWritten();
        dev.echo = true;
        dev.reply = 0xA205;
        dev.kept.clear();
        dev.clearLosses();
        link.connected = true;
    }
};

// The records of every write frame written, as index -> value bytes.
inline std::map<int, std::vector<std::uint8_t>> writtenValues(const testkit::FakeDevIo& link, opu::QCommandTable& table)
{
    std::map<int, std::vector<std::uint8_t>> out;
    for (const auto& frame : link.written()) {
        if (frame.command != 0xA204)
            continue;
        std::size_t at = 0;
        while (at + 2 <= frame.payload.size()) {
            const int index = readLe16(frame.payload.data() + at);
            const int size = table.sizeOf(static_cast<unsigned short>(index));
            out[index].assign(frame.payload.begin() + static_cast<long>(at + 2),
                              frame.payload.begin() + static_cast<long>(at + 2 + static_cast<std::size_t>(size)));
            at += 2 + static_cast<std::size_t>(size);
        }
    }
    return out;
}

// Stores a value for every exported parameter, as a finished read of the whole table does, but for the first
// `missing` of them: the table's minimum, so that the values lie in range as a controller's do.
inline void cacheEveryExportedValue(std::size_t missing = 0)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    const std::vector<std::string> names = configfile::exportedNames();
    for (std::size_t i = missing; i < names.size(); ++i) {
        // The range's bits are the value's bits for every exported type (none is wider than 32 bits).
        const std::uint32_t minimum = table->rangeOf(names[i]).min;
        std::uint8_t value[8] = {};
        for (int b = 0; b < 4; ++b)
            value[b] = static_cast<std::uint8_t>(minimum >> (8 * b));
        opu::GlobalDataCache::instance()->setValue(names[i], value);
    }
}

// A configuration file with this payload text and description.
inline void writeConfig(const QString& path, const QByteArray& text, std::uint32_t product = 1,
                        const QString& description = QStringLiteral("a description"))
{
    const QByteArray payload = configfile::compressBlock(text);
    configfile::Header header;
    header.productId = product;
    header.appVersion = GlobalCfg::instance()->version;
    header.payloadLength = static_cast<std::uint32_t>(payload.size());
    MD5 md5(payload.constData(), static_cast<std::size_t>(payload.size()));
    std::memcpy(header.digest, md5.digest(), 16);
    configfile::write(path, header, payload, QStringLiteral("someone"), description, nullptr);
}

} // namespace configkit
