// A 512 KiB firmware upload against the simulated controller on a pty, to the IMU through the bus and to the main
// controller's USB loader, beside the protocol's floor: the first command leaves on the second 600 ms tick, then one
// round trip per command (k blocks, the start and the end; forwarded also the verification), and the port is
// released on the first tick after the end; the round trip is the median of single data frames measured in the same
// run.
#include "bench/ratio_reporter.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "sim/boot_loader.h"
#include "sim/simulator.h"
#include "tests/kit/sim_session.h"
#include "upgrade/engine/dev_upgrade.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace up = sim::upload;
constexpr int kImageSize = 512 * 1024;
constexpr int kBlocks = kImageSize / up::kBlockSize;
constexpr int kRoundTrips = 31;

// Counts the acknowledgements of one command id, on the serial listener thread.
struct AckCounter : public opu::DevListener
{
    void onEvent(DevEvent* event) override
    {
        if (event && event->type == DevEventFrame && event->data &&
            bodyCommand(static_cast<const std::uint8_t*>(event->data)) == awaited.load())
            ++count;
    }
    std::atomic<std::uint16_t> awaited{0};
    std::atomic<int> count{0};
};

// The engine and the link log on stdout; kept off the report while an iteration runs.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;
};

// The simulated controller in a device tree of its own, and the link the engine uploads through, with no more of the
// program on it.
struct Bench
{
    Bench()
        : session(testkit::SimSession::Options{
              .pilot = false, .frameLog = false, .openAtStart = false, .programSide = false, .deviceTree = true})
    {
        ok = session.start().isEmpty();
        if (!ok)
            return;
        simulator = &session.simulator();
        simulator->command("loader-delay 0");
        link.addListener(&engine);
        link.addListener(&acks);
        image.resize(kImageSize);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    }
    ~Bench()
    {
        link.removeListener(&acks);
        link.removeListener(&engine);
        link.close();
    }

    template <class Done>
    static bool spin(Done done)
    {
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (Clock::now() > limit)
                return false;
        }
        return true;
    }
    int devnum() const
    {
        std::ifstream in(session.treePath().toStdString() + "/sys/devices/usb1/1-1/devnum");
        int n = -1;
        in >> n;
        return n;
    }
    // Closing the port after an upload session makes the device enumerate again under the next number.
    bool release(int before)
    {
        link.close();
        return spin([&] { return devnum() == before + 1 && simulator->isPlugged(); });
    }
    // The device as the finder reports it.
    bool connect()
    {
        const std::string path = simulator->devicePath();
        link.onCommDeviceArrival(std::wstring(path.begin(), path.end()));
        return link.isOpen();
    }
    void prepare(bool forwarded)
    {
        if (!forwarded)
            simulator->command("usb-loader on"); // a completed upload left it
    }
    // Start to the port released after the end.
    double upload(bool forwarded)
    {
        engine.setTarget(forwarded ? sim::ModuleImu : sim::ModuleMainController, 0,
                         forwarded ? opu::forwarded : opu::direct);
        const auto start = Clock::now();
        if (!engine.startFromBuffer(reinterpret_cast<const char*>(image.data()), kImageSize, 1))
            return -1;
        if (!spin([this] { return engine.isIdle() && !link.isOpen(); }) || engine.result() != 1)
            return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // One frame out, until its acknowledgement is in.
    double roundTrip(std::uint16_t command, std::uint16_t ack, std::uint16_t sequence,
                     const std::vector<std::uint8_t>& payload)
    {
        std::vector<std::uint8_t> frame = makeFrame(command, static_cast<int>(payload.size()));
        writeLe16(frame.data() + frame::kSyncSize + frame::kSequenceOffset, sequence);
        std::copy(payload.begin(), payload.end(), frame.begin() + frame::kSyncSize + frame::kPayloadOffset);
        acks.awaited = ack;
        const int before = acks.count.load();
        const auto start = Clock::now();
        link.write(frame.data(), static_cast<int>(frame.size()));
        if (!spin([&] { return acks.count.load() > before; }))
            return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The median round trip of a data frame to the loader the upload goes to.
    double medianDataRoundTrip(bool forwarded)
    {
        const std::uint8_t imu = sim::ModuleImu;
        std::vector<std::uint8_t> start = forwarded ? std::vector<std::uint8_t>{imu, 0} : std::vector<std::uint8_t>{};
        for (const std::uint32_t length = kImageSize;
             std::uint8_t b :
             {std::uint8_t(length), std::uint8_t(length >> 8), std::uint8_t(length >> 16), std::uint8_t(length >> 24)})
            start.push_back(b);
        if (forwarded)
            simulator->call([this] { simulator->controller().setModuleLoader(sim::ModuleImu, true); });
        if (roundTrip(forwarded ? up::kStartCan : up::kStart, forwarded ? up::kStartCan + 1 : up::kStart + 1, 1,
                      start) < 0)
            return -1;
        std::vector<std::uint8_t> data = forwarded ? std::vector<std::uint8_t>{1, imu, 0}
                                                   : std::vector<std::uint8_t>{1};
        data.resize(data.size() + up::kBlockSize, 0x5A);
        std::vector<double> times;
        for (int i = 0; i < kRoundTrips; ++i) {
            const double t = roundTrip(forwarded ? up::kDataCan : up::kData,
                                       forwarded ? up::kDataCan + 1 : up::kData + 1, static_cast<std::uint16_t>(2 + i),
                                       data);
            if (t < 0)
                return -1;
            times.push_back(t);
        }
        std::nth_element(times.begin(), times.begin() + kRoundTrips / 2, times.end());
        return times[kRoundTrips / 2];
    }

    testkit::SimSession session;
    sim::Simulator* simulator = nullptr;
    opu::SimpleDevIo& link = session.link();
    opu::DevUpgrade engine;
    AckCounter acks;
    std::vector<std::uint8_t> image;
    bool ok = false;
};

Bench& bench()
{
    static Bench b;
    return b;
}

// One session on a fresh port: prepare, connect, measure, release the port. Negative, with the benchmark skipped, when
// the simulator, the port or the measure fails.
double measureOnFreshPort(benchmark::State& state, bool forwarded, double (*measure)(Bench&, bool), const char* failure)
{
    Bench& b = bench();
    if (!b.ok) {
        state.SkipWithError("simulator did not start");
        return -1;
    }
    const QuietStdout quiet;
    b.prepare(forwarded);
    if (!b.connect()) {
        state.SkipWithError("no port");
        return -1;
    }
    const int before = b.devnum();
    const double value = measure(b, forwarded);
    if (value < 0 || !b.release(before)) {
        state.SkipWithError(failure);
        return -1;
    }
    return value;
}

void BM_Upload(benchmark::State& state, bool forwarded)
{
    for (auto _ : state) {
        const double seconds = measureOnFreshPort(
            state, forwarded, [](Bench& b, bool f) { return b.upload(f); }, "upload failed");
        if (seconds < 0)
            return;
        state.SetIterationTime(seconds);
    }
}

void BM_Floor(benchmark::State& state, bool forwarded)
{
    for (auto _ : state) {
        const double rtt = measureOnFreshPort(
            state, forwarded, [](Bench& b, bool f) { return b.medianDataRoundTrip(f); }, "no acknowledgement");
        if (rtt < 0)
            return;
        const int commands = kBlocks + 2 + (forwarded ? 1 : 0);
        const double tick = opu::DevUpgrade::kTickMs / 1000.0;
        const double end = 2 * tick + commands * rtt;
        state.SetIterationTime((std::floor(end / tick) + 1) * tick);
        state.counters["rtt_us"] = rtt * 1e6;
    }
}

BENCHMARK_CAPTURE(BM_Upload, imu, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, imu, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Upload, usb_loader, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, usb_loader, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runWithRatios(
        argc, argv,
        {{"BM_Upload/imu/iterations:3/manual_time", "BM_Floor/imu/iterations:3/manual_time", "real_time"},
         {"BM_Upload/usb_loader/iterations:3/manual_time", "BM_Floor/usb_loader/iterations:3/manual_time",
          "real_time"}});
}
