// Large blocks of memory taken straight from the system.
#include "platform/large_memory.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#ifdef _WIN32

void* allocateLargeBlock(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freeLargeBlock(void* block, std::size_t) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

#else

namespace {

// A huge page on x86-64 and on most arm64 kernels; a block aligned to it can be backed by huge
// pages from its first byte, so a table probe costs one TLB entry per 2 MB instead of per 4 KB.
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
    // Mapped with room to slide to the next huge-page boundary; the slack on both sides is
    // given back, so the block alone stays mapped and freeLargeBlock needs only its size.
    const std::size_t mapped = bytes + HugePageBytes;
    void* const map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~std::uintptr_t(HugePageBytes - 1);
    if (aligned > start) munmap(map, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* const block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only a request: where huge pages are off, or none are free, the kernel uses small ones.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void freeLargeBlock(void* block, std::size_t bytes) {
    if (block) munmap(block, bytes);
}

#endif
