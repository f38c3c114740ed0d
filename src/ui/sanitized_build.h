#pragma once

// VELTRO_SANITIZED_BUILD: this build runs under AddressSanitizer or ThreadSanitizer, which map terabytes for their
// shadow (no limit on a process's data or address space can hold) and run several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRO_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELTRO_SANITIZED_BUILD 1
#endif
#endif
