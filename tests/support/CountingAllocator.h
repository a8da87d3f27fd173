#pragma once
// Replaces the global allocator with one that counts the calling thread's allocations (another
// thread, such as the store's writer, may allocate freely). Include it in exactly one file of a
// program: it defines the global operator new and delete.
#include <cstdlib>
#include <new>

namespace {
thread_local long t_allocations = 0;
}

[[gnu::noinline]] void* operator new(std::size_t n) {
    ++t_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
