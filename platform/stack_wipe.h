#pragma once

#include <cstddef>

namespace brimlode::platform {

// How deep below its caller wipeStackBelow clears: far more than a key derivation's frames, and
// the registers the dynamic linker saves when a library first calls a function, go.
inline constexpr size_t kStackWipeBytes = size_t{64} << 10;

// Overwrites with zeros the stack area below the caller's frame, where the functions it called
// left their locals and saved registers. A thread's stack outlives the thread in the C library's
// cache of stacks, so a thread that handled secrets calls this before it returns.
void wipeStackBelow();

}  // namespace brimlode::platform
