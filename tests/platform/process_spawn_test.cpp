#include "platform/process_spawn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "foundation/temp_folder.h"
#include "platform/child_process.h"

TEST(ProcessSpawn, StartsProgramWithArgumentsVerbatim) {
    std::string marker = std::filesystem::temp_directory_path() / ("tevrako-spawn-" + std::to_string(::getpid()));
    std::filesystem::remove(marker);
    // The odd characters reach the program as they are: no shell runs.
    std::string name = marker + " $(x);|&";
    ASSERT_TRUE(spawnDetached({"touch", name}));
    for (int i = 0; i < 200 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    std::filesystem::remove(name);
}

TEST(ProcessSpawn, MissingProgramIsReported) {
    EXPECT_FALSE(spawnDetached({"/nonexistent/tevrako-no-such-program"}));
    EXPECT_FALSE(spawnDetached({}));
}

// A watched opener reports a failure only when it ends with one inside the
// verdict time.
TEST(ProcessSpawn, WatchedProgramReportsOnlyAnEarlyFailure) {
    const struct {
        const char* script;
        int verdictMs;
        bool failed;
    } cases[] = {
        {"exit 3", 5000, true},
        {"exit 0", 5000, false},
        {"sleep 0.6; exit 3", 100, false},  // still running at the verdict
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto reported = std::make_shared<std::atomic<int>>(0);
        ASSERT_TRUE(spawnWatched({"sh", "-c", c.script}, c.verdictMs, [reported] { ++*reported; }));
        for (int i = 0; i < 100 && *reported == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!c.failed) std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_EQ(*reported, c.failed ? 1 : 0);
    }
    EXPECT_FALSE(spawnWatched({"/nonexistent/tevrako-no-such-program"}, 100, [] {}));
}

// The chosen descriptors become the child's 3, 4, ... in the order given,
// whatever their numbers here, and no other descriptor reaches it, not even
// one held here without close-on-exec. The first files a test's process
// opens lie among the child's 3 to 5, so handed over in reverse each goes
// where another one still to be handed over lies. The child reads each file
// again through /proc/self/fd, as the encoder does.
TEST(ChildProcess, InheritsTheChosenDescriptorsInTheirPlacesAndNoOthers) {
    TempFolder folder;
    std::vector<int> files;
    for (const char* name : {"1", "2", "3"}) {
        files.push_back(::open(folder.write(name, name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(files.back(), 0);
    }
    const int stray = ::open(folder.write("stray", "").c_str(), O_RDONLY);
    ASSERT_GE(stray, 0);
    const struct {
        std::vector<int> fds;
        const char* output;
    } cases[] = {
        {{files[0], files[1], files[2]}, "123\n0 1 2 3 4 5 "},
        {{files[2], files[1], files[0]}, "321\n0 1 2 3 4 5 "},
        {{files[1]}, "2\n0 1 2 3 "},
        {{}, "\n0 1 2 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        ChildProcessSetup setup;
        setup.stdoutFd = out[1];
        setup.inheritedFds = c.fds;
        int error = 0;
        const int pid = startChildProcess(
            {"/bin/sh", "-c",
             // ls runs alone: a pipeline's pipe would show among the shell's own
             // descriptors while it is being set up.
             "for n in 3 4 5; do [ -e /proc/$$/fd/$n ] && cat /proc/self/fd/$n; done; echo; "
             "ls /proc/$$/fd"},
            setup, &error);
        ::close(out[1]);
        ASSERT_GT(pid, 0) << error;
        std::string output;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
        // One descriptor a line after the first: one line for them all.
        std::replace(output.begin() + static_cast<std::ptrdiff_t>(output.find('\n') + 1), output.end(), '\n', ' ');
        EXPECT_EQ(waitChildProcess(pid), 0);
        EXPECT_EQ(output, c.output);
    }
    ChildProcessSetup closed;
    closed.inheritedFds = {-1};
    int error = 0;
    EXPECT_EQ(startChildProcess({"/bin/true"}, closed, &error), -1);
    EXPECT_EQ(error, EBADF);
    for (int fd : files) ::close(fd);
    ::close(stray);
}
