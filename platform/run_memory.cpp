#include "platform/run_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/block_pool.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

// Blocks the C library still serves (the preview window's images, shape
// masks) come from its arenas below this size.
constexpr int kLibraryMapsFrom = 32 << 20;

std::atomic<bool> enabled{false};
// Runs open now: the last to end gives the heap's free memory back.
std::atomic<int> openRuns{0};

// Never destroyed: ImageMagick frees its last blocks while the program ends.
BlockPool& pool() {
    static BlockPool& thePool = *new BlockPool;
    return thePool;
}

} // namespace

bool enableRunMemory() {
    if (kSanitizerBuild) return false;
    pool();
    // The C library raises its own thresholds to these once it has freed a
    // block of 32 MB, and never lowers them. The run's large blocks no longer
    // reach it, so it would stop at the largest it saw, a few megabytes, and
    // map, trim and fault in again the preview window's images every frame.
    mallopt(M_MMAP_THRESHOLD, kLibraryMapsFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kLibraryMapsFrom);
    // One heap for every thread: a run's threads would each get a heap of
    // their own, and above these thresholds the library never gives a
    // thread's heap back, not even to malloc_trim; its one heap it does.
    mallopt(M_ARENA_MAX, 1);
    enabled = true;
    return true;
}

void* acquireRunMemory(std::size_t bytes) {
    if (bytes < kRunBlockFrom) return std::malloc(bytes);
    if (enabled.load(std::memory_order_relaxed))
        if (void* block = pool().acquire(bytes)) return block;
    // Aligned as the pool's blocks are when the system refuses a mapping:
    // ImageMagick's aligned blocks rely on it. free() releases it.
    void* block = nullptr;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return posix_memalign(&block, page, bytes) == 0 ? block : nullptr;
}

void releaseRunMemory(void* block) {
    if (!block) return;
    if (enabled.load(std::memory_order_relaxed) && pool().release(block)) return;
    std::free(block);
}

void* resizeRunMemory(void* block, std::size_t bytes) {
    if (!block) return acquireRunMemory(bytes);
    if (enabled.load(std::memory_order_relaxed) && pool().capacity(block) > 0)
        return pool().resize(block, bytes);
    return std::realloc(block, bytes);
}

RunMemoryScope::RunMemoryScope() {
    if (!enabled.load(std::memory_order_relaxed)) return;
    ++openRuns;
    pool().openRun();
}

RunMemoryScope::~RunMemoryScope() {
    if (!enabled.load(std::memory_order_relaxed)) return;
    pool().closeRun();
    // What the run's threads freed in the heap stays resident below the trim
    // threshold: hand its free pages back once no run is left to reuse them.
    if (--openRuns == 0) malloc_trim(0);
}
