/*
 * Replaces the C library's malloc family with wrappers that call the __libc_ entry points and,
 * while counting is on, keep a shared running total of the usable bytes held and the highest value
 * it has reached. heappeak::start zeroes both atomics and then turns counting on. peakSinceStart
 * reads the highest value. Allocating wrappers end in gained and releasing ones in lost.
 * aligned_alloc, posix_memalign, valloc and pvalloc all go through this file's memalign, so each
 * block is counted once.
 */
#include "bench/heap_peak.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

void gained(void* pointer)
{
    if (pointer == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    // The usable size is counted rather than the requested one, so lost subtracts exactly what
    // gained added for the same block.
    const auto size = static_cast<long long>(malloc_usable_size(pointer));
    const long long now = held.fetch_add(size) + size;
    long long seen = peak.load();
    // compare_exchange_weak reloads seen when it fails, so the loop ends once peak is at least
    // now, whichever thread raised it.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
}

std::size_t pageSize()
{
    return std::size_t(::sysconf(_SC_PAGESIZE));
}

void lost(void* pointer)
{
    if (pointer != nullptr && counting.load(std::memory_order_relaxed))
        held.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)));
}

} // namespace

namespace heappeak {

void start()
{
    // A block allocated before start and freed after it still subtracts, so held can go below
    // zero. peak only rises from zero, so it never reports less than 0.
    held = 0;
    peak = 0;
    counting = true;
}

long long peakSinceStart()
{
    return peak.load();
}

} // namespace heappeak

extern "C" {

void* malloc(std::size_t size) noexcept
{
    void* pointer = __libc_malloc(size);
    gained(pointer);
    return pointer;
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    void* pointer = __libc_calloc(count, size);
    gained(pointer);
    return pointer;
}

void* realloc(void* pointer, std::size_t size) noexcept
{
    // The old block is uncounted before the call, because after a successful move its usable size
    // can no longer be asked for.
    lost(pointer);
    void* moved = __libc_realloc(pointer, size);
    // A failed realloc keeps the old block.
    gained(moved != nullptr || size == 0 ? moved : pointer);
    return moved;
}

void free(void* pointer) noexcept
{
    lost(pointer);
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    void* pointer = __libc_memalign(alignment, size);
    gained(pointer);
    return pointer;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    // The alignment must be a power of two no smaller than a pointer. For example, 24 fails
    // because 24 & 23 is 16.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = memalign(alignment, size);
    if (pointer == nullptr)
        return ENOMEM;
    *out = pointer;
    return 0;
}

void* valloc(std::size_t size) noexcept
{
    return memalign(pageSize(), size);
}

void* pvalloc(std::size_t size) noexcept
{
    const std::size_t page = pageSize();
    // The size is rounded up to whole pages: with 4096-byte pages, 5000 becomes 8192 and 0 stays
    // 0.
    return memalign(page, (size + page - 1) / page * page);
}

} // extern "C"
