/*
 * Builds the encoder's argument vectors from pieces: frameInput describes the raw frames,
 * appendOutput adds the audio input, size, length, logo filter, pixel format, bitrate and output
 * file in that order, and the two command lines differ only in where the frames are read from.
 * Options go before the input or output they apply to, so "-f mp3" precedes the music's "-i".
 * audioInputArguments opens the music itself and hands its descriptor back through music, which
 * the caller keeps open until the encoder has inherited it at kEncoderMusicFd.
 */
#include "production/encoder_command.h"

#include <cstdio>
#include <mutex>

#include "foundation/array_list.h"
#include "foundation/globals.h"
#include "foundation/text.h"
#include "platform/regular_file.h"
#include "production/timing.h"

namespace {

void append(ArgumentList& to, const ArgumentList& from) { to.insert(to.end(), from.begin(), from.end()); }

std::string frameSize(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The frames arrive as raw planar YUV 4:2:0 pixels (FramePixels::Yuv420p),
// width x height each, at the frame rate: nothing in the stream tells their
// size, so the line does.
ArgumentList frameInput(int width, int height, const std::string& input) {
    // For a 1280x720 frame: "-s 1280x720".
    return {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", frameSize(width, height),
            "-r", std::to_string(FRAME_RATE), "-i", input};
}

// Everything after the frame input, shared by both ways.
void appendOutput(ArgumentList& argv, int width, int height, const std::string& duration,
                  const EncoderOptions& options) {
    // The music becomes the second input; the "-s" and "-t" after it apply to the output.
    append(argv, options.audio);
    append(argv, {"-s", frameSize(width, height), "-t", duration});
    append(argv, options.logo);
    append(argv, {"-pix_fmt", "yuv420p"});
    append(argv, options.bitrate);
    // "-v error" keeps the encoder's standard error to errors only, and "-f mp4" fixes the format
    // whatever the file's name.
    append(argv, {"-v", "error", "-f", "mp4", encoderFileArgument(options.output)});
}

} // namespace

std::string formatDuration(float seconds) {
    int s = static_cast<int>(seconds);
    // For 75.5 seconds: s 75, ms 500, so "00:01:15.500".
    int ms = static_cast<int>((seconds - static_cast<float>(s)) * 1000.0f);
    char text[32];
    if (s > 59) std::snprintf(text, sizeof text, "00:%02d:%02d.%03d", s / 60, s % 60, ms);
    else std::snprintf(text, sizeof text, "00:00:%02d.%03d", s, ms);
    return text;
}

// For a width of 1280: 1280 / 400 * 10 = 32 pixels.
int logoMargin(int width) { return static_cast<int>(static_cast<double>(width) / 400.0 * 10.0); }

std::string encoderFileArgument(const std::string& path) { return "file:" + path; }

std::string inheritedFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

ArgumentList audioInputArguments(int musicIndex, FileDescriptor* music) {
    // Emptied first, so every early return leaves no music descriptor held.
    music->reset();
    std::string path;
    {
        std::lock_guard<std::mutex> lock(musicPathListLock);
        // The path is copied under the lock and the file opened after it, keeping the lock short.
        if (!musicPathList || musicIndex < 1 || musicIndex >= musicPathList->count - 1) return {};
        path = static_cast<const char*>(arraylist_get(musicPathList, musicIndex));
    }
    if (path.empty()) return {};
    // The encoder reads the file checked here: a FIFO put at the name since
    // would block it.
    music->reset(openRegularFile(path.c_str()));
    if (music->get() < 0) return {};
    ArgumentList audio;
    // Music the program lists as MP3 is read as MP3: a downloaded file must
    // not make the encoder pick another reader by its content.
    if (str_ends_with_nocase(path.c_str(), ".mp3")) audio = {"-f", "mp3"};
    // "-ac 2 -ar 44100 -ab 128k" come after the input, so they set the output's audio: stereo,
    // 44100 Hz, 128k.
    append(audio, {"-i", encoderFileArgument(inheritedFilePath(kEncoderMusicFd)), "-ac", "2", "-ar",
                   "44100", "-ab", "128k"});
    return audio;
}

ArgumentList logoFilterArguments(const std::string& copyName, int position, int width) {
    static const char* const corners[] = {
        "overlay=%d:%d",
        "overlay=%d:main_h-overlay_h-%d",
        "overlay=main_w-overlay_w-%d:%d",
        "overlay=main_w-overlay_w-%d:main_h-overlay_h-%d",
    };
    const int m = logoMargin(width);
    // Corners: 0 top left, 1 bottom left, 2 top right, 3 bottom right.
    int corner = 1, offset = m;  // no selection: bottom left, inset
    if (position >= 0 && position <= 3) {
        corner = position;
    } else if (position >= 4 && position <= 7) {
        // Positions 4 to 7 are the same corners with no margin: 6 gives
        // "overlay=main_w-overlay_w-0:0", the top right edge.
        corner = position - 4;
        offset = 0;  // the edge entries
    }
    char overlay[128];
    // Both placeholders take the same offset.
    std::snprintf(overlay, sizeof overlay, corners[corner], offset, offset);
    return {"-vf", "movie='" + copyName + "' [watermark]; [in][watermark] " + overlay + " [out]"};
}

// Presets 1 to 3 are fixed rates, each with a buffer of twice the rate.
ArgumentList bitrateArguments(int preset, int serviceKbps) {
    switch (preset) {
    case 1: return {"-b:v", "1024k", "-bufsize", "2048k"};
    case 2: return {"-b:v", "2048k", "-bufsize", "4096k"};
    case 3: return {"-b:v", "3072k", "-bufsize", "6144k"};
    default: break;
    }
    // A service rate of 1500 gives "-b:v 1500k -bufsize 3000k"; zero or less leaves the rate to
    // the encoder.
    if (serviceKbps > 0)
        return {"-b:v", std::to_string(serviceKbps) + "k", "-bufsize",
                std::to_string(2 * serviceKbps) + "k"};
    return {};
}

ArgumentList namedPipeCommandLine(const std::string& encoder, const std::string& pipePath,
                                  int width, int height, const std::string& duration,
                                  const EncoderOptions& options) {
    // "-y" lets the encoder overwrite the output file without asking.
    ArgumentList argv = {encoder, "-y"};
    append(argv, frameInput(width, height, encoderFileArgument(pipePath)));
    appendOutput(argv, width, height, duration, options);
    return argv;
}

ArgumentList standardInputCommandLine(const std::string& encoder, int width, int height,
                                      const std::string& duration, const EncoderOptions& options) {
    ArgumentList argv = {encoder, "-y"};
    // "pipe:0" is the encoder's standard input.
    append(argv, frameInput(width, height, "pipe:0"));
    appendOutput(argv, width, height, duration, options);
    return argv;
}
