/*
 * Reads the parameter manager's pending-command list as named frames and plays the controller's
 * side on the link. Each frame is decoded from the command's bytes after the sync word. collect()
 * logs only commands whose id is above the last one seen, so takeQueued() returns each frame once,
 * even after the list has dropped it. answerAll() replies to every pending frame with its command
 * plus one and its sequence, and store() injects a push frame with sequence 0xFFFF.
 */
#include "tests/kit/param_rig.h"

#include "link/frame_codec.h"
#include "params/value_cache.h"
#include "tests/kit/frame_builder.h"

namespace testkit {

namespace {
constexpr std::uint16_t kRead = 0xA202;
constexpr std::uint16_t kPush = 0xA209;
} // namespace

ParamRig::ParamRig()
    : ParamRig(Options{})
{
}

ParamRig::ParamRig(Options options)
    : World(Options{.connector = options.connector, .writerRuns = false})
{
    // Record the list each time a frame is about to join it, so a frame that a newer write drops is seen first.
    linkState.onAsked = [this] { collect(); };
    // Drops whatever was queued while the world was built, so the log starts empty.
    clearQueue();
}

ParamRig::~ParamRig()
{
    linkState.onAsked = nullptr;
}

std::vector<Frame> ParamRig::pending() const
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    std::vector<Frame> out;
    for (const opu::PendingCommand& command : cache->pendingLocked())
        out.push_back(decodeBody(command.frame.data() + frame::kSyncSize, frame::kPayloadOffset));
    return out;
}

void ParamRig::collect()
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    for (const opu::PendingCommand& command : cache->pendingLocked()) {
        // With m_lastId 7, ids 6 and 7 are skipped, while 8 is logged and becomes the new mark.
        if (command.id <= m_lastId)
            continue;
        m_lastId = command.id;
        m_log.push_back(decodeBody(command.frame.data() + frame::kSyncSize, frame::kPayloadOffset));
    }
}

std::vector<Frame> ParamRig::takeQueued()
{
    collect();
    std::vector<Frame> out;
    out.swap(m_log);
    return out;
}

void ParamRig::clearQueue()
{
    takeQueued();
    opu::GlobalDataCache::instance()->clearCommands();
}

void ParamRig::answerAll(const Records& reads)
{
    const auto readAnswer = [&reads](const std::string& name) -> long long {
        for (const auto& [n, value] : reads) {
            if (n == name)
                return value;
        }
        // A name absent from reads is answered with the value the cache holds for it now.
        return opu::GlobalDataCache::instance()->value(name).toInt64();
    };
    for (const Frame& frame : pending()) {
        // Each payload starts with one zero byte. Every record then adds its 16-bit little-endian
        // table index and its value at the size the table gives that index.
        std::vector<std::uint8_t> payload{0};
        for (const auto& [name, value] : frame.records) {
            const std::uint16_t index = table.indexOf(name);
            appendLe16(payload, index);
            appendValue(payload, frame.command == kRead ? readAnswer(name) : value, table.sizeOf(index));
        }
        link.injectFrame(static_cast<std::uint16_t>(frame.command + 1), static_cast<std::uint16_t>(frame.sequence),
                         payload);
    }
}

void ParamRig::store(const Records& values)
{
    std::vector<std::uint8_t> payload{0};
    for (const auto& [name, value] : values) {
        const std::uint16_t index = table.indexOf(name);
        appendLe16(payload, index);
        appendValue(payload, value, table.sizeOf(index));
    }
    link.injectFrame(kPush, 0xFFFF, payload);
}

} // namespace testkit
