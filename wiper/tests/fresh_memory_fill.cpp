// Fresh memory of this test program comes filled with 0xAA instead of
// whatever the heap held, so that code handing out a buffer it did not
// fill is seen reading 0xAA.
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void* filled(std::size_t n) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) std::memset(p, 0xAA, n ? n : 1);
    return p;
}

}  // namespace

void* operator new(std::size_t n) {
    if (void* p = filled(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = filled(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return filled(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return filled(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
