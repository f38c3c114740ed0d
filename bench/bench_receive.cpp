// The receive path: bytes per second through the receive buffer for a stream of typical frames (parameter replies
// and pushed values of various sizes, read in chunks the size a USB serial read delivers), beside a plain copy of the
// same bytes in the same chunks.
#include "bench/ratio_reporter.h"
#include "link/frame_codec.h"
#include "link/receive_buffer.h"

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> typicalStream()
{
    frameCrcSeed = 0x3692;
    std::vector<std::uint8_t> stream;
    const int payloads[] = {1 + 10 * 6, 1 + 3 * 6, 1 + 12 * 4, 33, 2, 1 + 10 * 10};
    for (int i = 0; i < 2000; ++i) {
        const int n = payloads[i % 6];
        std::vector<std::uint8_t> f = makeFrame(static_cast<std::uint16_t>(0xA203 + 2 * (i % 4)), n);
        for (int k = 0; k < n; ++k)
            f[frame::kSyncSize + frame::kPayloadOffset + k] = static_cast<std::uint8_t>(i * 31 + k);
        appendFrameCrc(f.data(), static_cast<int>(f.size()));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

constexpr std::size_t kReadSize = 64;

void BM_ReceiveBuffer(benchmark::State& state)
{
    const auto stream = typicalStream();
    ReceiveBuffer buffer;
    std::size_t frames = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kReadSize) {
            const std::size_t n = std::min(kReadSize, stream.size() - at);
            buffer.append(stream.data() + at, n, [&](const std::uint8_t*, int) { ++frames; });
        }
        buffer.append(nullptr, 0, [&](const std::uint8_t*, int) { ++frames; });
    }
    benchmark::DoNotOptimize(frames);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ReceiveBuffer);

void BM_PlainCopy(benchmark::State& state)
{
    const auto stream = typicalStream();
    std::vector<std::uint8_t> sink(stream.size());
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += kReadSize) {
            const std::size_t n = std::min(kReadSize, stream.size() - at);
            std::memcpy(sink.data() + at, stream.data() + at, n);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_PlainCopy);

} // namespace

int main(int argc, char** argv)
{
    return runWithRatios(argc, argv, {{"BM_ReceiveBuffer", "BM_PlainCopy", "bytes_per_second"}});
}
