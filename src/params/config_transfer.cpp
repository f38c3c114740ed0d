/*
 * Carries the controller's settings between the value cache and configuration files. An export
 * builds the payload from the cache and compresses it, then writes it behind a header holding the
 * MD5 digest and length of the compressed bytes. An import needs loadFile first, which checks the
 * digest and inflates the payload. startImport then checks every "name,value" line before it
 * writes anything, and a single-shot timer waits for write acknowledgements before it emits
 * importFinished. onWriteAcknowledged compares each echoed value with the bytes recorded in
 * m_written, and outcome() and the counters can be read once importFinished has been emitted.
 */
#include "params/config_transfer.h"

#include "core/global_cfg.h"
#include "link/console_log.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/console_out.h"
#include "params/link_state.h"
#include "params/md5.h"
#include "params/param_access.h"
#include "params/value_cache.h"

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace opu {
namespace {

// The value bytes a write frame carries for the item: the table's size, zero-filled behind the value.
QByteArray recordBytes(const WriteItem& item, int type, int size)
{
    // Raw parameters take their byte vector and the others the fixed value buffer. Either is then
    // cut or zero-padded to the table size, so an acknowledgement can be compared byte for byte:
    // an 8-byte value buffer with size 2 keeps 2 bytes, and 3 raw bytes with size 5 gain 2 zeros.
    QByteArray bytes = type == rawBytes
                           ? QByteArray(reinterpret_cast<const char*>(item.raw.data()), qsizetype(item.raw.size()))
                           : QByteArray(reinterpret_cast<const char*>(item.value), qsizetype(sizeof item.value));
    bytes.truncate(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The value text of an import line as the item to write: false when it is no number of the parameter's type (no hex
// of its size for a raw parameter) or, refused like a write from the pages, lies outside the table's range.
bool readValue(const std::string& text, const params::Param& param, WriteItem& item)
{
    item.index = param.index();
    // parseValue fills item and fails when the text does not parse for this type and width.
    if (!configfile::parseValue(text, param.type(), param.width(), item))
        return false;
    if (param.type() == rawBytes)
        return true; // raw bytes have no range
    DevValue value;
    value.type = param.type();
    std::memcpy(value.bytes, item.value, sizeof value.bytes);
    const double number = value.toDouble();
    // The line is accepted only when encodable yields exactly the parsed number; an empty result
    // or any other number refuses it.
    const std::optional<double> sent = param.encodable(number);
    return sent && *sent == number;
}

bool digestMatches(const QByteArray& payload, const std::uint8_t digest[16])
{
    // The digest covers the compressed bytes as stored, the same bytes exportFile hashed.
    MD5 md5(payload.constData(), static_cast<std::size_t>(payload.size()));
    return std::memcmp(md5.digest(), digest, 16) == 0;
}

} // namespace

ConfigTransfer::ConfigTransfer(QObject* parent)
    : QObject(parent)
    , m_importTimer(new QTimer(this))
{
    // The timer is single-shot, so onWaitElapsed re-arms it itself for each further look.
    m_importTimer->setSingleShot(true);
    m_importTimer->setTimerType(Qt::PreciseTimer); // the result waits the whole second, never a coarse 5 % less
    connect(m_importTimer, &QTimer::timeout, this, &ConfigTransfer::onWaitElapsed);
    // Without a command manager at construction, no acknowledgement ever reaches this object.
    if (qCmdManager* manager = qCmdManager::instance())
        connect(manager, &qCmdManager::writeAcknowledged, this, &ConfigTransfer::onWriteAcknowledged);
}

std::uint32_t ConfigTransfer::controllerFirmware()
{
    return GlobalDataCache::instance()->firmwareVersion(1);
}

QString ConfigTransfer::controllerFirmwareText()
{
    return GlobalDataCache::instance()->firmwareVersionText(1);
}

ConfigTransfer::Completeness ConfigTransfer::exportCompleteness() const
{
    const std::vector<std::string> names = configfile::exportedNames();
    Completeness out;
    out.connected = linkState()->isConnected();
    out.total = static_cast<int>(names.size());
    // When disconnected, missing stays 0 whatever the cache holds.
    if (out.connected) {
        const GlobalDataCache* cache = GlobalDataCache::instance();
        out.missing = static_cast<int>(std::count_if(
            names.begin(), names.end(), [cache](const std::string& name) { return !cache->hasFreshValue(name); }));
    }
    return out;
}

bool ConfigTransfer::exportFile(const QString& path, const QString& author, const QString& description)
{
    emit progressChanged(1);
    int lines = 0;
    QByteArray payload = configfile::buildPayload(GlobalDataCache::instance()->values(), &lines);
    consoleOut("Export data count = %d \n", lines);
    const GlobalCfg* cfg = GlobalCfg::instance();
    configfile::Header header;
    header.productId = static_cast<std::uint32_t>(cfg->productId);
    header.appVersion = cfg->version;
    header.firmwareVersion = controllerFirmware();
    // The header's digest and length describe the compressed payload, not the text.
    payload = configfile::compressBlock(payload);
    MD5 md5(payload.constData(), static_cast<std::size_t>(payload.size()));
    std::memcpy(header.digest, md5.digest(), sizeof header.digest);
    header.payloadLength = static_cast<std::uint32_t>(payload.size());
    emit progressChanged(50);
    QString error;
    // The error text is dropped, and a failed write resets progress to 0.
    if (!configfile::write(path, header, payload, author, description, &error)) {
        emit progressChanged(0);
        return false;
    }
    emit progressChanged(100);
    return true;
}

bool ConfigTransfer::loadFile(const QString& path)
{
    configfile::Contents contents;
    bool ok = configfile::read(path, contents) && digestMatches(contents.payload, contents.header.digest);
    if (ok) {
        // A payload that does not inflate is as useless as one that fails its digest.
        const bool emptyBlock = contents.payload == QByteArray(4, '\0');
        m_payload = configfile::uncompressBlock(contents.payload);
        ok = emptyBlock || !m_payload.isEmpty();
    }
    if (!ok) {
        // Cleared, the payload splits into one empty piece with a single field, so a later
        // startImport counts no value lines and outcome() gives NothingToImport.
        m_payload.clear();
        return false;
    }
    m_header = contents.header;
    m_author = contents.author;
    m_description = contents.description;
    return true;
}

bool ConfigTransfer::productMatches() const
{
    return m_header.productId == static_cast<std::uint32_t>(GlobalCfg::instance()->productId);
}

bool ConfigTransfer::appVersionMatches() const
{
    return m_header.appVersion == GlobalCfg::instance()->version;
}

bool ConfigTransfer::firmwareMatches() const
{
    return m_header.firmwareVersion == controllerFirmware();
}

void ConfigTransfer::startImport()
{
    // Stopping first keeps a wait left over from an earlier import from ending this one.
    m_importTimer->stop();
    m_importing = true;
    m_settling = false;
    m_pendingIndexes.clear();
    m_importResults.clear();
    m_written.clear();
    m_unknownNames.clear();
    m_invalidLines.clear();
    m_unknownCount = 0;
    m_invalidCount = 0;
    m_valueLines = 0;

    // Every line is checked before the first write, so that a bad file leaves the controller as it was.
    QCommandTable* table = QCommandTable::instance();
    std::vector<std::pair<std::string, WriteItem>> values; // in file order
    const QList<QByteArray> pieces = m_payload.split('\n');
    const int count = static_cast<int>(pieces.size());
    for (int i = 0; i < count; ++i) {
        const QList<QByteArray> fields = pieces[i].split(',');
        // Only lines with exactly two comma-separated fields count: "gain,12" does, while "gain"
        // or "gain,1,2" are silently skipped.
        if (fields.size() == 2) {
            ++m_valueLines;
            std::string name = fields[0].toStdString();
            const bool known = table && table->indexOf(name) != QCommandTable::kInvalidIndex;
            WriteItem item;
            if (!known) {
                ++m_unknownCount;
                // Unknown names never get another result, so an existing entry means this name was
                // already listed.
                if (m_importResults.count(name) == 0)
                    m_unknownNames.push_back(name);
                m_importResults[name] = Error_Not_Exist;
            } else if (!readValue(fields[1].toStdString(), params::Param(name), item)) {
                ++m_invalidCount;
                m_invalidLines.push_back({i + 1, pieces[i]});
                m_importResults[name] = Error_Invalid_Value;
            } else {
                values.emplace_back(std::move(name), std::move(item));
            }
        }
        // split always yields at least one piece, so count is never 0. With 3 pieces this reports
        // 0, 33, 66 and never 100.
        emit progressChanged(i * 100 / count);
    }
    if (m_invalidCount != 0) {
        debugPrint(2, "Config", "import refused: %d invalid values, nothing written", m_invalidCount);
        // A zero-length start lets onWaitElapsed finish from the event loop, so importFinished is
        // never emitted inside startImport.
        m_importTimer->start(0);
        return;
    }

    qCmdManager* manager = qCmdManager::instance();
    std::vector<WriteItem> items;
    for (auto& [name, item] : values) {
        const std::uint16_t index = item.index;
        // Every valid name stays Not_Responding until an acknowledgement for it arrives.
        m_importResults[name] = Error_Not_Responding;
        // A repeated index is awaited once, but every line is still written and m_written keeps
        // the later line's bytes.
        if (m_written.count(index) == 0)
            m_pendingIndexes.push_back(index);
        // table is non-null here: without a table every name counts as unknown and values stays
        // empty.
        m_written[index] = recordBytes(item, table->typeOf(name), table->sizeOf(name));
        if (!item.raw.empty()) {
            // Raw values go out first, one frame each.
            const std::uint8_t* bytes = item.raw.data();
            if (manager)
                manager->writeCmd(index, &bytes);
        } else {
            items.push_back(std::move(item));
        }
    }
    if (!items.empty() && manager)
        manager->writeCmds(items);
    m_importTimer->start(kImportWaitMs);
}

void ConfigTransfer::onWaitElapsed()
{
    if (!m_importing)
        return;
    // A frame still pending may yet be answered (the writer re-sends it until it gives up). Once none is, an answer
    // that removed the last one may still be on its way to this thread: one short look more lets it arrive.
    const bool framePending = awaitedFramePending();
    // Trace: if a frame is pending at 1000 ms, the timer looks again every 50 ms. Once none is
    // pending but indexes remain, m_settling turns true for one more 50 ms look. The next look
    // finishes the import, and an empty pending list finishes it at once.
    if (framePending || (!m_pendingIndexes.empty() && !m_settling)) {
        m_settling = !framePending;
        m_importTimer->start(kSettleMs);
        return;
    }
    finishImport();
}

bool ConfigTransfer::awaitedFramePending() const
{
    if (m_pendingIndexes.empty())
        return false;
    GlobalDataCache* cache = GlobalDataCache::instance();
    // The pending list is scanned only under the cache's lock. binary_search needs each command's
    // writes sorted.
    CriticalSectionLocker lock(cache->pendingLock());
    for (const PendingCommand& command : cache->pendingLocked()) {
        for (const std::uint16_t index : m_pendingIndexes) {
            if (std::binary_search(command.writes.begin(), command.writes.end(), index))
                return true;
        }
    }
    return false;
}

void ConfigTransfer::finishImport()
{
    m_importTimer->stop();
    // Clearing m_importing makes later acknowledgements and timer ticks no-ops.
    m_importing = false;
    emit importFinished();
}

ConfigTransfer::Outcome ConfigTransfer::outcome() const
{
    // The checks run in order, so an import with invalid lines reports Refused even when names
    // were also unknown.
    if (m_valueLines == 0)
        return Outcome::NothingToImport;
    if (m_invalidCount != 0)
        return Outcome::Refused;
    if (!m_pendingIndexes.empty() || m_unknownCount != 0 || changedCount() != 0)
        return Outcome::SomeFailed;
    return Outcome::AllImported;
}

int ConfigTransfer::changedCount() const
{
    return static_cast<int>(std::count_if(m_importResults.begin(), m_importResults.end(),
                                          [](const auto& result) { return result.second == Error_Value_Changed; }));
}

void ConfigTransfer::onWriteAcknowledged(int index, const QByteArray& value)
{
    const auto written = m_written.find(static_cast<std::uint16_t>(index));
    // Acknowledgements after the import or for indexes it did not write leave the results alone.
    if (!m_importing || written == m_written.end())
        return;
    m_pendingIndexes.erase(std::remove(m_pendingIndexes.begin(), m_pendingIndexes.end(), index),
                           m_pendingIndexes.end());
    QCommandTable* table = QCommandTable::instance();
    const std::string name = table ? table->nameOf(static_cast<unsigned short>(index)) : std::string();
    // A name written twice in one frame is acknowledged twice; the later record carries the value that counts.
    const bool kept = value == written->second;
    // A duplicate acknowledgement overwrites the earlier result, so the last echo decides between
    // Success and Error_Value_Changed.
    m_importResults[name] = kept ? Success : Error_Value_Changed;
    if (!kept)
        debugPrint(2, "Config", "import: the controller changed the value of %s", name.c_str());
}

} // namespace opu
