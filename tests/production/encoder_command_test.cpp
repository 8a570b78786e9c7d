/*
 * Tests how the encoder's command line is assembled. It covers the duration text, the bitrate
 * chosen by preset or by service value, the logo overlay filter by corner, and the argument order
 * of the named-pipe and standard-input ways. It also covers which listed music entry is opened and
 * passed to the encoder as a descriptor, and how a logo is copied into the work folder under a
 * name chosen by its content type. The helpers return argument lists that are compared whole or in
 * part.
 */
#include "production/encoder_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/array_list.h"
#include "foundation/globals.h"
#include "foundation/heap_alloc.h"
#include "foundation/file_path.h"
#include "production/logo_copy.h"
#include "production_support.h"

using production_test::ProductionTest;

namespace {
// Tells whether a single argument appears anywhere in the list.
bool contains(const ArgumentList& argv, const std::string& value) {
    return std::find(argv.begin(), argv.end(), value) != argv.end();
}
}  // namespace

// The text is truncated, not rounded. 1524 / 25 as a float falls just under 60.96 and gives
// 00:01:00.959, while 150 / 25 is exactly 6.
TEST(EncoderCommand, DurationIsTruncatedToMilliseconds) {
    EXPECT_EQ(formatDuration(150 / 25.0f), "00:00:06.000");
    EXPECT_EQ(formatDuration(1524 / 25.0f), "00:01:00.959");
    EXPECT_EQ(formatDuration(59.5f), "00:00:59.500");
    EXPECT_EQ(formatDuration(0.0f), "00:00:00.000");
}

TEST(EncoderCommand, BitrateByPresetThenService) {
    // Preset 0 with service 0 gives no arguments. Preset 1 wins over service 500 with 1024k,
    // preset 3 gives 3072k, and service 1500 is used only when the preset is 0. The buffer size is
    // always twice the rate.
    EXPECT_TRUE(bitrateArguments(0, 0).empty());
    EXPECT_EQ(bitrateArguments(1, 500), (ArgumentList{"-b:v", "1024k", "-bufsize", "2048k"}));
    EXPECT_EQ(bitrateArguments(3, 0), (ArgumentList{"-b:v", "3072k", "-bufsize", "6144k"}));
    EXPECT_EQ(bitrateArguments(0, 1500), (ArgumentList{"-b:v", "1500k", "-bufsize", "3000k"}));
}

TEST(EncoderCommand, LogoFilterByPosition) {
    // The corner inset scales with the video width: 20 at 800 and 10 at 400. Position 6 is top
    // right with no inset, and -1 falls back to bottom left.
    EXPECT_EQ(logoFilterArguments("temp_12345.png", 3, 800),
              (ArgumentList{"-vf", "movie='temp_12345.png' [watermark]; [in][watermark] "
                                   "overlay=main_w-overlay_w-20:main_h-overlay_h-20 [out]"}));
    EXPECT_EQ(logoFilterArguments("t.png", 0, 400)[1],
              "movie='t.png' [watermark]; [in][watermark] overlay=10:10 [out]");
    EXPECT_EQ(logoFilterArguments("t.png", 6, 800)[1],
              "movie='t.png' [watermark]; [in][watermark] overlay=main_w-overlay_w-0:0 [out]");
    // No selection: bottom left, inset.
    EXPECT_EQ(logoFilterArguments("t.png", -1, 800)[1],
              "movie='t.png' [watermark]; [in][watermark] overlay=20:main_h-overlay_h-20 [out]");
}

TEST(EncoderCommand, BothCommandLinesKeepTheirArgumentOrder) {
    EncoderOptions options;
    options.audio = {"-i", "file:/m.mp3", "-ac", "2", "-ar", "44100", "-ab", "128k"};
    options.bitrate = bitrateArguments(2, 0);
    options.output = "/out/a b.mp4";
    ArgumentList named = namedPipeCommandLine("/p/tool/ffmpeg", "/tmp/x/v7", 800, 450,
                                              "00:00:06.000", options);
    // Frame input options come first, with the pipe path given as a file: argument. The audio
    // options follow, then the output size, duration, pixel format, bitrate, log level and mp4
    // format, with the output file last.
    EXPECT_EQ(named, (ArgumentList{"/p/tool/ffmpeg", "-y", "-f", "rawvideo", "-pix_fmt", "yuv420p",
                                   "-s", "800x450", "-r", "25", "-i", "file:/tmp/x/v7", "-i",
                                   "file:/m.mp3", "-ac", "2",
                                   "-ar", "44100", "-ab", "128k", "-s", "800x450", "-t",
                                   "00:00:06.000", "-pix_fmt", "yuv420p", "-b:v", "2048k",
                                   "-bufsize", "4096k", "-v", "error", "-f", "mp4", "file:/out/a b.mp4"}));
    // With empty options the standard-input line reads frames from pipe:0 and carries no bitrate
    // arguments.
    ArgumentList piped = standardInputCommandLine("/p/tool/ffmpeg", 800, 450, "00:00:06.000", {});
    EXPECT_EQ(std::vector<std::string>(piped.begin() + 1, piped.begin() + 12),
              (ArgumentList{"-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "800x450", "-r",
                            "25", "-i", "pipe:0"}));
    EXPECT_FALSE(contains(piped, "-b:v"));
    // A name that looks like an option or a protocol stays a file name.
    EXPECT_EQ(encoderFileArgument("-rf:x.mp4"), "file:-rf:x.mp4");
}

class EncoderAudio : public ProductionTest {};

// The music is opened once, as a regular file, and the encoder is told to
// read that very file through the descriptor it inherits; a FIFO or a folder
// listed as a song is passed over without waiting for a writer.
TEST_F(EncoderAudio, OnlyARegularMusicFileOfAListedEntryIsOpenedForTheEncoder) {
    setUpOutputControls(10, 14, 0);
    std::string music = folder / "音乐 \"a\".mp3";
    folder.write("音乐 \"a\".mp3", "ID3");
    ASSERT_EQ(mkfifo((folder / "fifo.mp3").c_str(), 0600), 0);
    {
        std::lock_guard<std::mutex> hold(musicPathListLock);
        // Entries 1 to 6 go between the empty entry and the local-file item, which moves to 7; 9
        // is past the end.
        arraylist_insert(musicPathList, 1, heapCopy(music.c_str()));
        arraylist_insert(musicPathList, 2, heapCopy((folder / "deleted.mp3").c_str()));
        arraylist_insert(musicPathList, 3, heapCopy(folder.write("LOUD.MP3", "ID3").c_str()));
        arraylist_insert(musicPathList, 4, heapCopy(folder.write("song.wav", "RIFF").c_str()));
        arraylist_insert(musicPathList, 5, heapCopy((folder / "fifo.mp3").c_str()));
        arraylist_insert(musicPathList, 6, heapCopy(folder.folder("folder.mp3").c_str()));
    }
    // An MP3 entry forces the mp3 format and reads descriptor 4 through /proc, the descriptor the
    // encoder inherits; other files drop the forced format.
    const ArgumentList mp3 = {"-f", "mp3", "-i", "file:/proc/self/fd/4", "-ac", "2", "-ar", "44100", "-ab", "128k"};
    const ArgumentList other(mp3.begin() + 2, mp3.end());
    const struct {
        int entry;
        const char* why;
        ArgumentList arguments;
        std::string file;  // the file held open for them
    } cases[] = {
        {0, "no music", {}, ""},
        {1, "a song", mp3, music},
        {2, "a deleted file", {}, ""},
        {3, "named MP3 in capitals", mp3, folder / "LOUD.MP3"},
        {4, "a file not listed as MP3 keeps the encoder's choice", other, folder / "song.wav"},
        {5, "a FIFO", {}, ""},
        {6, "a folder", {}, ""},
        {7, "the local-file item", {}, ""},
        {9, "past the list", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // held starts with an open descriptor; each call must replace it, and cases without music
        // leave it at -1.
        FileDescriptor held(::open("/dev/null", O_RDONLY | O_CLOEXEC));  // an earlier one, let go
        EXPECT_EQ(audioInputArguments(c.entry, &held), c.arguments);
        if (c.file.empty()) {
            EXPECT_EQ(held.get(), -1);
            continue;
        }
        struct stat opened {}, named {};
        ASSERT_EQ(fstat(held.get(), &opened), 0);
        ASSERT_EQ(stat(c.file.c_str(), &named), 0);
        // The same inode shows that the descriptor holds the very file the entry names.
        EXPECT_EQ(opened.st_ino, named.st_ino);
        EXPECT_EQ(fcntl(held.get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "no other child inherits it";
    }
}

class LogoCopies : public ProductionTest {};

TEST_F(LogoCopies, CopyIsNamedByItsTypeNotByTheUsersExtension) {
    // The name puts quotes in both the stem and the extension; the content is PNG.
    std::string logo = folder / "lo'go.p'ng";
    production_test::writeSolidPicture(folder / "src.png", 8, 8, "#00ff00");
    std::rename((folder / "src.png").c_str(), logo.c_str());
    std::unique_ptr<LogoCopy> copy = LogoCopy::make(logo, workFolder);
    ASSERT_TRUE(copy);
    const std::string name = copy->name();
    // The copy's name is temp_, five characters and the type's extension, whatever the user's name
    // was.
    ASSERT_EQ(name.size(), std::string("temp_12345.png").size()) << name;
    EXPECT_EQ(name.rfind("temp_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
    EXPECT_EQ(getFileSize((workFolder + "/" + name).c_str()), getFileSize(logo.c_str()));

    // JPEG content under a .PNG name must give a copy ending in .jpg.
    std::string jpeg = folder / "photo.PNG";
    production_test::writeSolidPicture(folder / "src.jpg", 8, 8, "#00ff00");
    std::rename((folder / "src.jpg").c_str(), jpeg.c_str());
    std::unique_ptr<LogoCopy> jpegCopy = LogoCopy::make(jpeg, workFolder);
    ASSERT_TRUE(jpegCopy);
    EXPECT_EQ(jpegCopy->name().substr(10), ".jpg");

    // A missing source or a missing work folder gives no copy.
    EXPECT_FALSE(LogoCopy::make(folder / "missing.png", workFolder));
    EXPECT_FALSE(LogoCopy::make(logo, folder / "no-such-folder"));
    // Destroying the owning object removes the copy from the work folder.
    copy.reset();
    EXPECT_FALSE(fileExists((workFolder + "/" + name).c_str())) << "removed with its owner";
}
