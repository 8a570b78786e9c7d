#include "production/mp3_duration.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Bit rates in kbit/s by [low sampling frequency][layer - 1][index]; index
// 0 is free format and 15 is not allowed.
constexpr int kBitrates[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

constexpr int kSampleRates[4] = {44100, 48000, 32000, 0};

// The ID3v1 tag at the end of a file.
constexpr std::int64_t kTrailingTag = 128;
constexpr std::size_t kId3v2HeaderBytes = 10;

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

int frameLengthOf(const Mp3FrameHeader& frame) {
    const int kbps = frame.bitrateKbps, rate = frame.sampleRate;
    if (frame.layer == 1) return (12000 * kbps / rate + frame.padding) * 4;
    if (frame.layer == 3 && frame.lowSamplingFrequency) return 72000 * kbps / rate + frame.padding;
    return 144000 * kbps / rate + frame.padding;
}

int samplesPerFrame(const Mp3FrameHeader& frame) {
    if (frame.layer == 1) return 384;
    if (frame.layer == 3 && frame.lowSamplingFrequency) return 576;
    return 1152;
}

// The bytes of a file at offsets that only grow, through one window of a
// block's size: a header that straddles the window's end is read again at
// the start of the next window.
class BlockReader {
public:
    BlockReader(int fd, std::int64_t size, std::size_t blockBytes)
        : fd(fd), size(size), window(std::max(blockBytes, kId3v2HeaderBytes)) {}

    // The count bytes at offset, or null when they lie past size or cannot
    // be read.
    const unsigned char* at(std::int64_t offset, std::size_t count) {
        if (offset < 0 || offset > size || static_cast<std::int64_t>(count) > size - offset) return nullptr;
        if (offset < start || offset + static_cast<std::int64_t>(count) > start + filled) {
            filled = 0;
            const std::size_t wanted = static_cast<std::size_t>(
                std::min(static_cast<std::int64_t>(window.size()), size - offset));
            if (!readAt(offset, wanted)) return nullptr;
            start = offset;
            filled = static_cast<std::int64_t>(wanted);
        }
        return window.data() + (offset - start);
    }

    // The first offset from from on, before end, whose byte is 0xFF, where
    // a header's sync bits start; end when there is none, -1 when a read
    // fails. Junk is passed over a block at a time, not a byte.
    std::int64_t nextSync(std::int64_t from, std::int64_t end) {
        while (from < end) {
            const unsigned char* bytes = at(from, 1);
            if (!bytes) return -1;
            const std::size_t count = static_cast<std::size_t>(std::min(end, start + filled) - from);
            if (const void* sync = std::memchr(bytes, 0xFF, count))
                return from + (static_cast<const unsigned char*>(sync) - bytes);
            from += static_cast<std::int64_t>(count);
        }
        return end;
    }

private:
    bool readAt(std::int64_t offset, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got =
                pread(fd, window.data() + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd;
    std::int64_t size;
    std::vector<unsigned char> window;
    std::int64_t start = 0, filled = 0;
};

} // namespace

int isId3v2Header(const unsigned char* bytes, std::size_t size) {
    if (size < 10 || std::memcmp(bytes, "ID3", 3) != 0) return 0;
    if (bytes[3] == 0xFF || bytes[4] == 0xFF) return 0;
    for (int i = 6; i < 10; ++i)
        if (bytes[i] >= 0x80) return 0;
    return 1;
}

std::int64_t id3v2TagSize(const unsigned char* bytes) {
    std::int64_t size = std::int64_t{bytes[6]} << 21 | std::int64_t{bytes[7]} << 14 |
                        std::int64_t{bytes[8]} << 7 | bytes[9];
    size += 10;
    if (bytes[5] & 0x10) size += 10;  // footer present
    return size;
}

Mp3FrameHeader decodeMp3FrameHeader(std::uint32_t header) {
    Mp3FrameHeader frame{};
    const unsigned versionBits = header >> 19 & 3;
    const unsigned layerBits = header >> 17 & 3;
    const unsigned bitrateIndex = header >> 12 & 15;
    const unsigned rateIndex = header >> 10 & 3;
    frame.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
    frame.lowSamplingFrequency = versionBits == 3 ? 0 : 1;
    frame.layer = layerBits == 0 ? 0 : static_cast<int>(4 - layerBits);
    frame.bitrateKbps = frame.layer ? kBitrates[frame.lowSamplingFrequency][frame.layer - 1][bitrateIndex] : 0;
    frame.sampleRate = kSampleRates[rateIndex];
    if (frame.version == 20) frame.sampleRate /= 2;
    if (frame.version == 25) frame.sampleRate /= 4;
    frame.padding = static_cast<int>(header >> 9 & 1);
    frame.channels = (header >> 6 & 3) == 3 ? 1 : 2;
    return frame;
}

int getMp3FrameInfo(std::uint32_t header, int* frameLength, float* durationMs) {
    if ((header & 0xFFE00000u) != 0xFFE00000u) return 0;  // sync
    if ((header >> 17 & 3) == 0) return 0;                 // reserved layer
    const unsigned bitrateIndex = header >> 12 & 15;
    if (bitrateIndex == 15 || bitrateIndex == 0) return 0; // bad or free format
    if ((header >> 10 & 3) == 3) return 0;                 // reserved sample rate
    const Mp3FrameHeader frame = decodeMp3FrameHeader(header);
    *frameLength = frameLengthOf(frame);
    *durationMs = static_cast<float>(samplesPerFrame(frame)) / static_cast<float>(frame.sampleRate) * 1000.0f;
    return 1;
}

int openMusicFile(const char* path, RegularFileError* error, std::int64_t* bytes) {
    RegularFileError failure = RegularFileError::None;
    int fd = openRegularFile(path, FollowLinks::Yes, &failure);
    if (fd >= 0) {
        struct stat status;
        int why = EFBIG;
        if (fstat(fd, &status) != 0) {
            failure = RegularFileError::Unreadable;
            why = errno;
        } else {
            if (bytes) *bytes = status.st_size;
            // Told from the size alone: not a byte of such a file is read.
            if (status.st_size > kMaxMusicBytes) failure = RegularFileError::TooLarge;
        }
        if (failure != RegularFileError::None) {
            close(fd);
            fd = -1;
            errno = why;
        }
    }
    if (error) *error = failure;
    return fd;
}

float walkMp3Frames(int fd, std::int64_t size, std::size_t blockBytes) {
    BlockReader reader(fd, size, blockBytes);
    std::int64_t position = 0;
    if (size >= static_cast<std::int64_t>(kId3v2HeaderBytes)) {
        const unsigned char* head = reader.at(0, kId3v2HeaderBytes);
        if (!head) return 0.0f;
        if (isId3v2Header(head, kId3v2HeaderBytes)) position = id3v2TagSize(head);
    }
    // Every header read starts before end, so its four bytes lie in the file
    // even when it is shorter than the trailing tag.
    const std::int64_t end = size - kTrailingTag;
    float sum = 0.0f;
    while (position < end) {
        const unsigned char* bytes = reader.at(position, 4);
        if (!bytes) return 0.0f;
        int length = 0;
        float duration = 0.0f;
        if (getMp3FrameInfo(bigEndian32(bytes), &length, &duration)) {
            position += length;
            sum += duration;
        } else {
            // No header starts where the byte is not 0xFF.
            position = reader.nextSync(position + 1, end);
            if (position < 0) return 0.0f;
        }
    }
    return sum;
}

float getMp3Duration(const char* path) {
    std::int64_t size = 0;
    const int fd = openMusicFile(path, nullptr, &size);
    if (fd < 0) {
        std::fprintf(stderr, "Cannot read file '%s' for pass-2 encoding: %s\n", path, std::strerror(errno));
        return 0.0f;
    }
    const float ms = walkMp3Frames(fd, size);
    close(fd);
    return ms;
}
