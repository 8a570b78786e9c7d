// Records the blocks every block pool maps and unmaps while it lives
// (platform/block_pool.h's mapping seam), and refuses mappings when told
// to, as a system short of memory does. The tests ask it, not the address
// space: the kernel may put a fresh mapping where an unmapped block was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/block_pool.h"

class BlockMappingRecorder {
public:
    BlockMappingRecorder() {
        current_ = this;
        system_ = setBlockMapping({map, unmap});
    }
    ~BlockMappingRecorder() {
        setBlockMapping(system_);
        current_ = nullptr;
    }
    BlockMappingRecorder(const BlockMappingRecorder&) = delete;
    BlockMappingRecorder& operator=(const BlockMappingRecorder&) = delete;

    // From now on every mapping is refused (or made again).
    void refuseMappings(bool refuse) {
        std::lock_guard<std::mutex> hold(lock_);
        refusing_ = refuse;
    }

    // Mappings made and refused.
    int maps() const {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<int>(
            std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.unmap; }));
    }
    int refusals() const {
        std::lock_guard<std::mutex> hold(lock_);
        return refusals_;
    }
    // Whether block has been unmapped whole, as it was mapped (the kernel
    // may have put a later mapping at its address since).
    bool unmapped(const void* block) const {
        std::lock_guard<std::mutex> hold(lock_);
        std::size_t bytes = 0;
        for (const Call& call : calls_)
            if (call.block == block) {
                if (!call.unmap) bytes = call.bytes;
                else if (call.bytes == bytes) return true;
            }
        return false;
    }
    // Whether block is mapped now: the latest call about it mapped it.
    bool mapped(const void* block) const {
        std::lock_guard<std::mutex> hold(lock_);
        auto last = std::find_if(calls_.rbegin(), calls_.rend(),
                                 [&](const Call& c) { return c.block == block; });
        return last != calls_.rend() && !last->unmap;
    }
    // Bytes of the mappings made, and of those unmapped.
    std::size_t mappedBytes() const { return bytes(false); }
    std::size_t unmappedBytes() const { return bytes(true); }

private:
    struct Call {
        const void* block;
        std::size_t bytes;
        bool unmap;
    };

    static void* map(std::size_t bytes) {
        BlockMappingRecorder& self = *current_;
        std::lock_guard<std::mutex> hold(self.lock_);
        if (self.refusing_) {
            ++self.refusals_;
            return nullptr;
        }
        void* block = self.system_.map(bytes);
        if (block) self.calls_.push_back({block, bytes, false});
        return block;
    }
    static void unmap(void* block, std::size_t bytes) {
        BlockMappingRecorder& self = *current_;
        std::lock_guard<std::mutex> hold(self.lock_);
        self.calls_.push_back({block, bytes, true});
        self.system_.unmap(block, bytes);
    }
    std::size_t bytes(bool unmapped) const {
        std::lock_guard<std::mutex> hold(lock_);
        std::size_t total = 0;
        for (const Call& call : calls_)
            if (call.unmap == unmapped) total += call.bytes;
        return total;
    }

    static inline BlockMappingRecorder* current_ = nullptr;
    BlockMapping system_{};
    mutable std::mutex lock_;
    std::vector<Call> calls_;
    bool refusing_ = false;
    int refusals_ = 0;
};
