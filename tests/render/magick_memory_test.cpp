// ImageMagick's memory as run memory: its aligned blocks keep the
// alignment AcquireAlignedMemory promises when the system refuses the
// pool a mapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <wand/MagickWand.h>

#include "platform/block_mapping_recorder.h"
#include "platform/run_memory.h"
#include "render/magick_memory.h"

namespace {

// The cache line ImageMagick aligns its pixel caches and views to.
constexpr std::uintptr_t kCacheLine = 64;

TEST(MagickMemory, AlignedBlocksStayAlignedWhenTheSystemRefusesAMapping) {
    if (!useRunMemoryForImageMagick())
        GTEST_SKIP() << "the sanitizer's allocator serves every block in this build: no run memory";
    const std::size_t sizes[] = {100, kRunBlockFrom - 1, kRunBlockFrom, kRunBlockFrom + 17,
                                 3 * kRunBlockFrom + 48, std::size_t{3} << 20};
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "mappings refused" : "mappings made");
        BlockMappingRecorder mappings;
        mappings.refuseMappings(refused);
        std::vector<void*> blocks;
        for (int round = 0; round < 3; ++round)
            for (std::size_t bytes : sizes) {
                void* block = AcquireAlignedMemory(1, bytes);
                ASSERT_NE(block, nullptr) << bytes;
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kCacheLine, 0u) << bytes;
                std::memset(block, 0xa5, bytes);
                blocks.push_back(block);
            }
        EXPECT_EQ(mappings.maps() > 0, !refused);
        EXPECT_EQ(mappings.refusals() > 0, refused);
        for (void* block : blocks) RelinquishAlignedMemory(block);
        EXPECT_EQ(mappings.unmappedBytes(), mappings.mappedBytes());
    }
}

} // namespace
