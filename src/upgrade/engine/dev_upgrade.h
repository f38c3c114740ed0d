#pragma once

#include "core/singleton.h"
#include "link/dev_io.h"
#include "upgrade/engine/upgrade_ids.h"

#include <QObject>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class QTimer;

namespace opu {

class cmd_base_t;

// What a poller sees of the engine, read as one value: a poller that finds the engine idle also finds its final
// result and progress.
struct UpgradeStatus
{
    int progress = 0;
    bool idle = true;
    std::uint8_t result = 0;
    bool ackSeen = false;
};

// The firmware upload engine: one image to one module, as a queue of load commands sent one at a time, each next one
// as soon as the previous one is acknowledged, with a 600 ms tick that re-sends a lost command and gives up after
// fixed limits. main creates it and registers it first among the serial link's listeners.
//
// Threads: the starts, the tick, reset, finish from a caller and onUpgradeFinished run on the GUI thread; onEvent runs
// on the thread that delivers the event (frames on the serial listener thread). One mutex covers the queue, the
// counters and the flags; it is never held across DevIo::close(), which delivers the port-closed event back here on
// the same thread, and frames are written after it is released. The poll accessors read one atomic snapshot and never
// wait, not even for a write in progress.
class DevUpgrade : public QObject, public DevListener, public SingletonEx<DevUpgrade>
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 600;
    // The tick that finds more ticks than this since the last progress stops the upload (the 52nd: 31.2 s).
    static constexpr int kSilentTickLimit = 50;
    // Re-sends by the tick of one command before the upload fails.
    static constexpr int kResendLimit = 6;

    DevUpgrade();
    ~DevUpgrade() override;

    // The module to upload to and the command set (UpgradeType); set before every start.
    void setTarget(std::uint8_t deviceId, std::uint8_t subId, int upgradeType);
    // Starts an upload of length bytes from memory; the flag goes into every data command. False, with a log line,
    // for an empty image or while an upload runs.
    bool startFromBuffer(const char* image, int length, std::uint8_t encipheredFlag);
    // Starts an upload of a file; a name ending in 'c' or 'C' marks it enciphered. False, with a log line, when the
    // file cannot be read, is empty, or an upload runs.
    bool startFromFile(const std::wstring& path);

    // One entry request to the current target; no state changes.
    void sendEnterUpgrade();
    // One loader-status query to the current target.
    void sendHandshake();
    // Abandons any upload and returns to idle.
    void reset();
    // Ends the running upload with success (non-zero) or failure; does nothing once the upload ended.
    void finish(std::uint8_t ok);

    void onEvent(DevEvent* event) override;

    // Poll accessors.
    UpgradeStatus status() const;
    int progress() const { return status().progress; }
    bool isIdle() const { return status().idle; }
    std::uint8_t result() const { return status().result; }
    bool hasAck() const { return status().ackSeen; }
    bool isRunning() const;

    std::uint8_t deviceId() const;
    std::uint8_t subId() const;
    int upgradeType() const;

    QTimer* tickTimer() const { return m_tick; }

public slots:
    // The tick: closes the port after a finish, stops a silent upload, repeats the entry query or re-sends the front
    // command.
    void handleTimeout();
    // The verification result of the running upload: 0 success, else failure.
    void onUpgradeFinished(int result);

signals:
    // 1 when an acknowledgement reports a transmit error.
    void upgradeError(int code);
    // The target asked for the verification data, which went out.
    void upgradeStartCheck();
    // The verification result byte.
    void upgradeCheckResult(int result);

private:
    struct Outgoing;

    bool startUpload(const std::uint8_t* image, int length, std::uint8_t encipheredFlag);
    void handleFrame(const std::uint8_t* body, Outgoing& out);
    bool handleEntry(std::uint16_t id, std::uint8_t value, Outgoing& out);
    void handleAck(std::uint16_t id, std::uint16_t sequence, std::uint8_t value, Outgoing& out);
    void stampFront(Outgoing& out);
    // Under m_lock: the finish and reset steps; the caller releases the lock before it sends or signals.
    bool finishLocked(std::uint8_t ok);
    void resetLocked();
    void clearQueueLocked();
    void publishLocked();
    void send(const Outgoing& out);

    mutable std::mutex m_lock;
    // Under m_lock:
    bool m_running = false;
    bool m_entered = false;
    std::deque<cmd_base_t*> m_queue;
    int m_totalCommands = 0;
    std::wstring m_fileName;
    std::uint8_t m_result = 0;
    std::uint16_t m_sequence = 0;
    int m_progress = 0;
    bool m_idle = true;
    bool m_ackSeen = false;
    bool m_waitingForEntry = false;
    int m_retries = 0;
    int m_ticks = 0;
    std::uint8_t m_deviceId = 0;
    std::uint8_t m_subId = 0;
    int m_upgradeType = forwarded;
    bool m_lastBlockValid = false;
    std::array<std::uint8_t, 256> m_lastBlock{};
    bool m_finishPending = false;
    bool m_verifySent = false;
    bool m_openedSinceFinish = false;
    unsigned m_upload = 0;         // counts starts, so a late result is matched with its upload
    unsigned m_verifiedUpload = 0; // the upload whose verification result was last received

    // The poll snapshot, published under m_lock: progress in bits 0-7, result in 8-15, idle bit 16, ackSeen bit 17.
    std::atomic<std::uint32_t> m_status;
    QTimer* m_tick;
};

} // namespace opu
