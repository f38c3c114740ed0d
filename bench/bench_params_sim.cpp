// From the port opening to every parameter value in the cache, against the simulated controller on a pty, beside
// the protocol's own floor: the writer's 5 ms between frames for the frames a whole-table read needs, plus one round
// trip of a single request.
#include "bench/ratio_reporter.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "tests/kit/sim_session.h"

#include <QCoreApplication>

#include <array>
#include <atomic>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kParameters = 345;
constexpr int kFrameGapMs = 5;

// The program's side as start-up wires it, and the simulated controller on a pty; the port opens when timed.
struct Bench
{
    Bench()
        : session(testkit::SimSession::Options{.pilot = false, .frameLog = false, .openAtStart = false})
    {
        ok = session.start().isEmpty();
        if (!ok)
            return;
        connector = session.connector();
        manager = session.manager();
        QObject::connect(
            manager, &qCmdManager::updateUI, manager,
            [this](int index) {
                if (index >= 0 && index < kParameters && !seen[static_cast<std::size_t>(index)].exchange(true))
                    ++distinct;
            },
            Qt::DirectConnection);
        const std::string path = session.simulator().ptyPath();
        pty = std::wstring(path.begin(), path.end());
    }

    void resetCount()
    {
        for (auto& flag : seen)
            flag = false;
        distinct = 0;
    }
    // Runs the GUI thread's events until done() or a time-out; false on the time-out.
    template <class Done>
    static bool spin(Done done)
    {
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (Clock::now() > limit)
                return false;
        }
        return true;
    }

    testkit::SimSession session;
    opu::SimpleDevIo& link = session.link();
    qConnector* connector = nullptr;
    qCmdManager* manager = nullptr;
    std::wstring pty;
    std::array<std::atomic<bool>, kParameters> seen{};
    std::atomic<int> distinct{0};
    bool ok = false;
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Port opened, connection seen, whole table read (as the main window does on connection), every value stored.
void BM_PortOpenToAllValues(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator did not start");
        return;
    }
    for (auto _ : state) {
        b.link.close();
        Bench::spin([&b] { return !b.connector->isConnected(); });
        b.resetCount();
        const auto start = Clock::now();
        b.link.onCommDeviceArrival(b.pty);
        if (!Bench::spin([&b] { return b.connector->isConnected(); })) {
            state.SkipWithError("no connection");
            return;
        }
        b.manager->readAllCmd();
        if (!Bench::spin([&b] { return b.distinct.load() == kParameters; })) {
            state.SkipWithError("values missing");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_PortOpenToAllValues)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The floor: frames x 5 ms, plus one measured round trip of a one-index read through the same link.
void BM_ProtocolFloor(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator did not start");
        return;
    }
    if (!b.link.isOpen())
        b.link.onCommDeviceArrival(b.pty);
    Bench::spin([&b] { return b.connector->isConnected(); });
    const int frames = (kParameters + qCmdManager::kRecordsPerFrame - 1) / qCmdManager::kRecordsPerFrame;
    for (auto _ : state) {
        b.resetCount();
        std::vector<std::uint8_t> request = makeFrame(0xA202, 2);
        writeLe16(request.data() + frame::kSyncSize + frame::kPayloadOffset, 7);
        const auto start = Clock::now();
        b.link.write(request.data(), static_cast<int>(request.size()));
        // The reply goes to the manager like any other (no request of its own pending): it stores and announces.
        if (!Bench::spin([&b] { return b.seen[7].load(); })) {
            state.SkipWithError("no reply");
            return;
        }
        const double roundTrip = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(frames * kFrameGapMs / 1000.0 + roundTrip);
    }
}
BENCHMARK(BM_ProtocolFloor)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = runWithRatios(argc, argv,
                                     {{"BM_PortOpenToAllValues/iterations:10/manual_time",
                                       "BM_ProtocolFloor/iterations:50/manual_time", "real_time"}});
    return result;
}
