#pragma once

#include "core/protocol/command_ids.h"
#include "core/singleton.h"
#include "link/dev_io.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <string>

class DevValue;

// Turns the link's events into the connection state. At every port open it asks for the module information of the
// LED module and, 20 ms apart, for the boot-loader state of the main controller and the LED module; the first frame
// after an open marks the link connected; a boot-loader report of the main controller or the LED module asks the
// main window to force an upgrade.
//
// onEvent runs on the delivering thread (finder, listener or GUI thread) and takes no lock; the flags are atomics
// read from every thread, and the signals reach the GUI thread queued.
class qConnector : public QObject, public opu::DevModelListener, public opu::DevListener, public SingletonEx<qConnector>
{
    Q_OBJECT
public:
    static constexpr std::uint16_t kQueryDeviceInfo = cmdid::kDeviceInfoQuery;
    static constexpr std::uint16_t kDeviceInfoReply = cmdid::kDeviceInfoReply;
    static constexpr std::uint16_t kQueryLoaderState = cmdid::kLoaderStateQuery;
    static constexpr int kQuerySpacingMs = 20;
    // While nothing has come back since the port opened, the opening queries go out again this often: a controller
    // still starting, or one that lost the first queries, would otherwise stay unconnected until it is plugged again.
    static constexpr int kSilentRetryMs = 1000;

    explicit qConnector(QObject* parent = nullptr);
    ~qConnector() override;

    bool isConnected() const { return m_connected.load(); }
    // Bit (id - 1) set while module id (1 to 32) runs its boot loader: bit 0 the main controller, bit 3 the LED module.
    int loaderMask() const { return m_loaderMask.load(); }
    // 1 from a port open until the first module-information reply, else 0.
    int deviceInfoPending() const { return m_deviceInfoPending.load(); }

    void queryDeviceInfo(unsigned char module, unsigned char arg);
    bool queryLoaderState(unsigned char module, unsigned char sub);
    // Module ids outside 1 to 32 have no bit and are ignored.
    void setLoaderBit(unsigned char module, bool on);

    void onEvent(DevEvent* event) override;
    void checkLoaderMode(const std::uint8_t* body);
    void onValueChanged(const std::wstring&, const DevValue&) override {}

    // Stores a value in the developer tools' device model at "group/name" when a value of the same type is there.
    bool setModelValue(const QString& path, const DevValue& value);
    // Hands a line to the developer console; false without one.
    bool runConsoleCommand(const std::wstring& line);

signals:
    void connectionChanged(bool connected);
    void dataTransfer(bool sending);
    void deviceAbnormal(int loaderMask);
    void connectFail();
    // A port found for the controller cannot be opened; error is the errno of the open (see DevOpenFailure).
    void portOpenFailed(const QString& port, int error);
    // The port opened (before the controller answers).
    void portOpened();
    // The port that could not be opened was unplugged.
    void portGone();

private:
    void onPortOpened();
    void onFrame(const std::uint8_t* body);
    void sendOpeningQueries();
    void askAgainWhileSilent();

    std::atomic<bool> m_connected{false};
    std::atomic<int> m_loaderMask{0};
    std::atomic<bool> m_loaderLatch{false};
    std::atomic<int> m_deviceInfoPending{0};
    std::atomic<bool> m_portOpen{false};
    std::atomic<bool> m_heardSinceOpen{false};
    QTimer* m_silenceTimer = nullptr; // lives on the connector's thread
};
