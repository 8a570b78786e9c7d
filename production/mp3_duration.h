// The playing time of an MP3 file, found by walking its MPEG audio frame
// headers (MPEG 1, 2 and 2.5, layers I to III) and adding up each frame's
// duration. An ID3v2 tag at the start is skipped; the last 128 bytes, where
// an ID3v1 tag lies, are never taken for frames; bytes between frames that
// do not form a valid header are skipped up to the next byte that can start
// one. The file is read a block at a time, so the memory the walk takes
// does not grow with the file, and a file larger than any song is refused
// before it is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/regular_file.h"

// The largest file taken as a song. Ten minutes at 320 kbit/s take 24 MB
// and the music catalogue keeps 500 MB for all its songs together: a
// larger file is no song, and reading it would only hold the program up.
inline constexpr std::int64_t kMaxMusicBytes = std::int64_t{500} << 20;

// The bytes the frame walk reads at a time.
inline constexpr std::size_t kMp3BlockBytes = std::size_t{64} << 10;

// One frame header, decoded.
struct Mp3FrameHeader {
    int version;             // 10 MPEG-1, 20 MPEG-2, 25 MPEG 2.5
    int lowSamplingFrequency;  // 1 for MPEG-2 and 2.5
    int layer;               // 1 to 3; 0 for the reserved layer bits
    int bitrateKbps;         // 0 for free format or a bad index
    int sampleRate;          // Hz; 0 for the reserved index
    int padding;             // 0 or 1
    int channels;            // 1 or 2
};

// 1 when the first ten of size bytes form an ID3v2 tag header.
int isId3v2Header(const unsigned char* bytes, std::size_t size);
// Bytes the tag whose header starts at bytes takes, header and footer included.
std::int64_t id3v2TagSize(const unsigned char* bytes);

Mp3FrameHeader decodeMp3FrameHeader(std::uint32_t header);
// 1 when header (four bytes, big-endian) starts a frame that can be walked
// over: frameLength receives its length in bytes and durationMs its
// playing time; 0 (outputs untouched) otherwise.
int getMp3FrameInfo(std::uint32_t header, int* frameLength, float* durationMs);

// Opens path for reading once it is a regular file (see
// platform/regular_file.h) of at most kMaxMusicBytes; bytes (when given)
// receives its size, also when it is TooLarge. -1 on failure, with error
// (when given) saying why and errno set (EFBIG for a file too large). The
// caller closes the descriptor.
int openMusicFile(const char* path, RegularFileError* error = nullptr, std::int64_t* bytes = nullptr);

// Playing time in milliseconds of the first size bytes of the file fd,
// read blockBytes at a time (at least 10) at their offsets, the
// descriptor's own offset untouched. No byte at or past size is read, so a
// file that grows meanwhile takes no longer. 0 when a read fails or comes
// short (the file shrank).
float walkMp3Frames(int fd, std::int64_t size, std::size_t blockBytes = kMp3BlockBytes);

// Playing time of the file in milliseconds; 0 when it cannot be read, is
// larger than kMaxMusicBytes or holds no frames.
float getMp3Duration(const char* path);
