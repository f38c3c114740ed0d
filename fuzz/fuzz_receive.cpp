// Bytes in, frames out through the receive buffer, in reads of varying sizes. Every frame handed on must be a whole
// body of an allowed length with a good checksum, and the buffer must stay bounded.
#include "link/frame_codec.h"
#include "link/receive_buffer.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    frameCrcSeed = 0x3692;
    frameCrcEnabled = (data[0] & 0x80) ? 0 : 1;
    const std::size_t chunk = 1 + (data[0] & 0x3F); // read sizes 1..64
    ReceiveBuffer buffer;
    auto check = [](const std::uint8_t* body, int length) {
        if (length < frame::kMinBodyLength || length > frame::kMaxBodyLength || length != bodyLength(body))
            std::abort();
        if (frameCrcEnabled && crc16(body, length - 4, frameCrcSeed) != readLe16(body + length - 2))
            std::abort();
    };
    for (std::size_t at = 1; at < size; at += chunk) {
        const std::size_t n = size - at < chunk ? size - at : chunk;
        buffer.append(data + at, n, check);
        if (buffer.size() > ReceiveBuffer::kMaxBytes + chunk)
            std::abort();
    }
    return 0;
}
