#pragma once
// CP_ASSERT guards our own invariants: a broken one is a bug in this program, never bad input
// (bad input gets a message and the documented behaviour instead). On in the dev, asan and ci
// builds, where it stops the program at the broken line; compiled out of the release build,
// where the condition is not even evaluated.

namespace cp {
/// Prints the broken condition and where it is, then aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
}  // namespace cp

#if defined(CARPARK_ASSERTS) && CARPARK_ASSERTS
#define CP_ASSERT(cond) ((cond) ? static_cast<void>(0) : ::cp::AssertFailed(#cond, __FILE__, __LINE__))
#else
#define CP_ASSERT(cond) static_cast<void>(sizeof(!(cond)))
#endif
