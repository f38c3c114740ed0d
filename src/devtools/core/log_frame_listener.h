#pragma once

#include "devtools/core/log_window.h"
#include "link/dev_io.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// Shows the controller's log-text frames (0x0222) in one window per log type and writes a "RECV" console-log line
// for every other received frame whose id is not a quiet one. Does nothing until enabled.
//
// Threads: frames arrive on the thread that delivers device events; the listener copies the log type and text there
// and hands them by value to its own thread (the GUI thread it was made on), where the windows are made and fed. The
// text never reaches past the frame's payload (body offset L-5), whatever its length byte says.
class LogFrameListener : public QObject, public opu::DevListener
{
    Q_OBJECT
public:
    static constexpr std::uint16_t kLogTextCommand = 0x0222;
    using WindowFactory = std::function<std::unique_ptr<LogWindow>()>;

    explicit LogFrameListener(WindowFactory makeWindow, QObject* parent = nullptr);
    ~LogFrameListener() override;

    void onEvent(DevEvent* event) override { onLogFrame(event); }
    void onLogFrame(DevEvent* event);

    void setEnabled(bool on) { m_enabled.store(on); }
    bool isEnabled() const { return m_enabled.load(); }

    // GUI thread: the window of a log type, or null.
    LogWindow* window(std::uint8_t logType) const;
    int windowCount() const { return static_cast<int>(m_windows.size()); }

    static bool isQuietCommand(std::uint16_t command);
    // The text of a log-text body: at most its length byte's count, up to a zero byte, without line ends.
    static QString logText(const std::uint8_t* body);

private:
    void show(std::uint8_t logType, const QString& text); // GUI thread

    WindowFactory m_makeWindow;
    std::atomic<bool> m_enabled{false};
    std::map<std::uint8_t, std::unique_ptr<LogWindow>> m_windows; // GUI thread only
};
