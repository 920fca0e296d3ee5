#include "search/ttable.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "search/search_state.h"

namespace korvane {

namespace {

// One entry per half, for the table before a block is allocated and after it is given back.
alignas(8) uint8_t BuiltInBlock[16];
uint8_t* AllocatedBlock = nullptr;
size_t AllocatedSize = 0;

// The block comes zero-filled from the system. On Linux it is mapped on 2 MiB boundaries and
// marked for huge pages: every probe touches a random entry, and with 4 KiB pages nearly
// every one of them also misses the address translation cache. On Windows a large block is
// committed in one piece by the system, in 4 KiB pages (large pages need a privilege that an
// ordinary user lacks).
constexpr size_t HugePage = size_t(2) << 20;

uint8_t* obtainBlock(size_t size) {
#if defined(__linux__)
    if (size >= HugePage) {
        void* raw = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
        if (aligned > start) munmap(raw, aligned - start);
        const uintptr_t end = start + size + HugePage;
        if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<uint8_t*>(aligned);
    }
#elif defined(_WIN32)
    if (size >= HugePage)
        return static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#endif
    return static_cast<uint8_t*>(std::calloc(1, size));
}

void giveBackBlock(uint8_t* block, [[maybe_unused]] size_t size) {
    if (!block) return;
#if defined(__linux__)
    if (size >= HugePage) {
        munmap(block, size);
        return;
    }
#elif defined(_WIN32)
    if (size >= HugePage) {
        VirtualFree(block, 0, MEM_RELEASE);
        return;
    }
#endif
    std::free(block);
}

void pointAt(uint8_t* block, uint32_t bytesPerHalf) {
    table.TTBase = block;
    table.TTHalfSize = bytesPerHalf;
    table.TTEnd = block + 2 * size_t(bytesPerHalf);
    table.TTIndexMask = bytesPerHalf / 8 - 1;
}

struct Tier {
    uint32_t minimumFree;
    uint32_t halfSize;
};

constexpr Tier Tiers[] = {
    {1'200'000'000, 0x20000000}, {600'000'000, 0x10000000}, {350'000'000, 0x08000000},
    {175'000'000, 0x04000000},   {89'128'960, 0x02000000},
};

}  // namespace

TranspositionTable table = {BuiltInBlock, BuiltInBlock + sizeof BuiltInBlock, sizeof BuiltInBlock / 2, 0};

uint32_t tableHalfSizeForFreeMemory(uint64_t freeBytes) {
    const uint32_t free32 = freeBytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(freeBytes);
    for (const Tier& tier : Tiers)
        if (free32 >= tier.minimumFree) return tier.halfSize;
    return SmallestTableHalfSize;
}

namespace {

// The system maps a fresh block's pages only when they are first written: done here, the
// first search does not pay for them.
void touchPages(uint8_t* block, size_t size) {
    constexpr size_t Page = 4096;
    for (size_t at = 0; at < size; at += Page) static_cast<volatile uint8_t*>(block)[at] = 0;
}

}  // namespace

bool allocateTable(uint32_t bytesPerHalf) {
    if (bytesPerHalf < 8 || (bytesPerHalf & (bytesPerHalf - 1)) != 0) return false;
    const size_t size = 2 * size_t(bytesPerHalf);
    uint8_t* block = obtainBlock(size);
    if (!block) return false;
    touchPages(block, size);
    giveBackBlock(AllocatedBlock, AllocatedSize);
    AllocatedBlock = block;
    AllocatedSize = size;
    pointAt(block, bytesPerHalf);
    return true;
}

bool allocateTableForFreeMemory(uint64_t freeBytes) {
    for (uint32_t half = tableHalfSizeForFreeMemory(freeBytes); half >= SmallestTableHalfSize; half >>= 1)
        if (allocateTable(half)) return true;
    return false;
}

void releaseTable() {
    giveBackBlock(AllocatedBlock, AllocatedSize);
    AllocatedBlock = nullptr;
    AllocatedSize = 0;
    std::memset(BuiltInBlock, 0, sizeof BuiltInBlock);
    pointAt(BuiltInBlock, sizeof BuiltInBlock / 2);
}

void clearTable() { std::memset(table.TTBase, 0, size_t(table.TTEnd - table.TTBase)); }

void storeTable(Score score, int depth, Square destination) {
    const uint8_t ply = core.Ply;
    uint8_t bound = BoundExact;
    if (score <= search.Alpha[ply]) bound = BoundUpper;
    else if (score >= search.Beta[ply]) bound = BoundLower;
    const uint32_t check = core.PositionKey.high;
    const uint8_t bytes[8] = {uint8_t(check),
                              uint8_t(check >> 8),
                              uint8_t(check >> 16),
                              uint8_t(check >> 24),
                              uint8_t(score),
                              uint8_t(score >> 8),
                              uint8_t((depth & TableDepthMask) | bound << 6),
                              destination};
    std::memcpy(currentTableEntry(), bytes, 8);
}

}  // namespace korvane
