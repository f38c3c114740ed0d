/*
 * Watches frames from the link. Log-text frames are routed to one window per log type. Other
 * frames get a "RECV" console line unless their id is in the quiet list. The event thread does
 * only parsing and copying, and show runs on the listener's own thread, so m_windows is touched
 * there only.
 */
#include "devtools/core/log_frame_listener.h"

#include "core/thread_inbox.h"
#include "link/console_log.h"
#include "link/frame_codec.h"

#include <QThread>

#include <algorithm>

namespace {
constexpr int kLogTypeOffset = 26;
constexpr int kTextLengthOffset = 27;
constexpr int kTextOffset = 28;

// The byte at a body offset, or 0 when the body ends before it.
std::uint8_t byteAt(const std::uint8_t* body, int offset)
{
    // Reading through here keeps a short body from being read past its length.
    return offset < bodyLength(body) ? body[offset] : 0;
}
} // namespace

LogFrameListener::LogFrameListener(WindowFactory makeWindow, QObject* parent)
    : QObject(parent)
    , m_makeWindow(std::move(makeWindow))
{
}

LogFrameListener::~LogFrameListener()
{
    // Leave the link before the windows go, so that no frame is handed on half-way through.
    if (opu::DevIo* link = io())
        link->removeListener(this);
}

bool LogFrameListener::isQuietCommand(std::uint16_t command)
{
    static constexpr std::uint16_t kQuiet[] = {0x021D, 0xA201, 0xA203, 0xA205, 0x0245,
                                               0x0281, 0x0284, 0x0602, 0x0FA5, 0xA209};
    // Linear search of the fixed ten-id table.
    return std::find(std::begin(kQuiet), std::end(kQuiet), command) != std::end(kQuiet);
}

QString LogFrameListener::logText(const std::uint8_t* body)
{
    const int payloadEnd = bodyLength(body) - frame::kTrailerSize;
    // The text ends at whichever comes first: the length byte's count from offset 28, or the end
    // of the payload. Example: a length byte of 10 allows offsets 28 to 37 at most.
    const int end = std::min(kTextOffset + byteAt(body, kTextLengthOffset), payloadEnd);
    QString text;
    for (int i = kTextOffset; i < end && body[i] != 0; ++i) {
        if (body[i] != '\r' && body[i] != '\n')
            text.append(QChar(body[i]));
    }
    return text;
}

void LogFrameListener::onLogFrame(DevEvent* event)
{
    if (event == nullptr || event->type != DevEventFrame || event->data == nullptr || !isEnabled())
        return;
    const auto* body = static_cast<const std::uint8_t*>(event->data);
    const std::uint16_t command = bodyCommand(body);
    if (command != kLogTextCommand) {
        if (!isQuietCommand(command))
            debugPrint(1, "RECV", "ID : 0x%.4X  result 0x%.2X ,body_len = %d", command,
                       byteAt(body, frame::kResultOffset), bodyLength(body));
        return;
    }
    const std::uint8_t logType = byteAt(body, kLogTypeOffset);
    // A log type of 0 opens no window and is dropped.
    if (logType == 0)
        return;
    const QString text = logText(body);
    if (QThread::currentThread() == thread())
        show(logType, text);
    else
        inbox::post(this, [this, logType, text] { show(logType, text); });
}

LogWindow* LogFrameListener::window(std::uint8_t logType) const
{
    const auto it = m_windows.find(logType);
    return it == m_windows.end() ? nullptr : it->second.get();
}

void LogFrameListener::show(std::uint8_t logType, const QString& text)
{
    // operator[] inserts an empty slot for a new type. If the factory returns null, the slot is
    // erased again so windowCount stays right, and the next frame of that type tries the factory
    // again.
    std::unique_ptr<LogWindow>& window = m_windows[logType];
    if (!window) {
        window = m_makeWindow();
        if (!window) {
            m_windows.erase(logType);
            return;
        }
        window->setTitle(QStringLiteral("Log type:%1").arg(logType));
    }
    window->append(text);
}
