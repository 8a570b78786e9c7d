/*
 * Checks that the regular-file calls open or read only plain files, and that they never block on
 * or even open anything else. Each call is wrapped in an EntryPoint, so one table drives all of
 * them against every kind of filesystem object, once with links followed and once without. Inotify
 * open events on the FIFO, the device and the folder show whether any call opened them. A second
 * test checks that the read calls keep to their byte bound.
 */
#include "platform/regular_file.h"

#include "foundation/temp_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Opens and reads every entry point does, each as the program would.
struct EntryPoint {
    const char* name;
    // Returns true only when the wrapped call succeeds. The path-based calls use path, and the At
    // calls use folderFd and name; each wrapper ignores the arguments it doesn't need.
    bool (*call)(const std::string& path, int folderFd, const char* name, FollowLinks follow,
                 RegularFileError* error);
};

// The open wrappers close the descriptor at once. They also require O_NONBLOCK to be clear on it,
// so callers get a descriptor in blocking mode.
const EntryPoint kEntryPoints[] = {
    {"openRegularFile",
     [](const std::string& path, int, const char*, FollowLinks follow, RegularFileError* error) {
         int fd = openRegularFile(path.c_str(), follow, error);
         if (fd < 0) return false;
         EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
         ::close(fd);
         return true;
     }},
    {"openRegularFileAt",
     [](const std::string&, int folderFd, const char* name, FollowLinks follow, RegularFileError* error) {
         int fd = openRegularFileAt(folderFd, name, follow, error);
         if (fd < 0) return false;
         EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
         ::close(fd);
         return true;
     }},
    {"openRegularFileStream",
     [](const std::string& path, int, const char*, FollowLinks follow, RegularFileError* error) {
         std::FILE* file = openRegularFileStream(path.c_str(), follow, error);
         if (!file) return false;
         std::fclose(file);
         return true;
     }},
    {"isRegularFile",
     [](const std::string& path, int, const char*, FollowLinks follow, RegularFileError* error) {
         return isRegularFile(path.c_str(), follow, error);
     }},
    {"readRegularFile",
     [](const std::string& path, int, const char*, FollowLinks follow, RegularFileError* error) {
         std::string content;
         // A bound of 1 << 20 bytes is far above the five-byte file, so TooLarge never decides a
         // row. Only the kind of object does.
         return readRegularFile(path.c_str(), 1 << 20, content, follow, error);
     }},
    {"readRegularFileAt",
     [](const std::string&, int folderFd, const char* name, FollowLinks follow, RegularFileError* error) {
         std::string content;
         return readRegularFileAt(folderFd, name, 1 << 20, content, follow, error);
     }},
};

// Every kind of thing a path can name, each opened as it would be from a
// picture list, a settings file or a record: only the plain file opens,
// nothing blocks (a FIFO with no writer would hang a blocking open), and
// nothing else is even opened (opening a device runs its driver), which
// the kernel's open events on them tell.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingElseIsOpened) {
    TempFolder folder;
    folder.write("plain", "12345");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mknod((folder / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);  // as /dev/null
    folder.folder("folder");
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "socket";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The link targets are relative names, so each link resolves inside the temporary folder.
    // "dangling" points to a name that is never created.
    for (const char* target : {"plain", "fifo", "device", "socket", "folder"})
        ASSERT_EQ(::symlink(target, (folder / "link-to-" + target).c_str()), 0);
    ASSERT_EQ(::symlink("gone", (folder / "dangling").c_str()), 0);

    // IN_NONBLOCK lets the final read return at once when no event was queued, instead of hanging.
    int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    std::map<int, std::string> watched;
    // Watch descriptors are mapped to names so that a failure can say which object was opened.
    for (const char* name : {"fifo", "device", "folder"}) {
        int watch = ::inotify_add_watch(watcher, (folder / name).c_str(), IN_OPEN);
        ASSERT_GE(watch, 0) << name;
        watched[watch] = name;
    }

    using E = RegularFileError;
    // With FollowLinks::No, any link reads as Missing, even one to the plain file. A dangling link
    // and an absent name are Missing either way.
    const struct {
        const char* name;
        E followed;
        E unfollowed;
    } table[] = {
        {"plain", E::None, E::None},
        {"fifo", E::NotRegular, E::NotRegular},
        {"device", E::NotRegular, E::NotRegular},
        {"socket", E::NotRegular, E::NotRegular},
        {"folder", E::NotRegular, E::NotRegular},
        {"link-to-plain", E::None, E::Missing},
        {"link-to-fifo", E::NotRegular, E::Missing},
        {"link-to-device", E::NotRegular, E::Missing},
        {"link-to-socket", E::NotRegular, E::Missing},
        {"link-to-folder", E::NotRegular, E::Missing},
        {"dangling", E::Missing, E::Missing},
        {"absent", E::Missing, E::Missing},
    };
    int folderFd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    for (const EntryPoint& entry : kEntryPoints) {
        for (const auto& row : table) {
            for (FollowLinks follow : {FollowLinks::Yes, FollowLinks::No}) {
                SCOPED_TRACE(std::string(entry.name) + " " + row.name +
                             (follow == FollowLinks::Yes ? " followed" : " not followed"));
                const E expected = follow == FollowLinks::Yes ? row.followed : row.unfollowed;
                // TooLarge is a value no row expects, so a call that leaves error unwritten fails
                // the check.
                E error = E::TooLarge;
                errno = 0;
                const bool opened = entry.call(folder / row.name, folderFd, row.name, follow, &error);
                // errno is captured straight after the call, before the EXPECT macros can change
                // it. Only NotRegular rows require EINVAL.
                const int reason = errno;
                EXPECT_EQ(error, expected);
                EXPECT_EQ(opened, expected == E::None);
                if (expected == E::NotRegular) {
                    EXPECT_EQ(reason, EINVAL);
                }
            }
        }
    }
    ::close(folderFd);
    alignas(inotify_event) char events[4096];
    ssize_t length = ::read(watcher, events, sizeof events);
    // Each inotify_event is followed by len bytes of name, so the walk advances by the struct size
    // plus len. Only objects that must never open are watched, so any event is a failure.
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        ADD_FAILURE() << watched[event->wd] << " was opened";
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ::close(watcher);
    ::close(listener);

    RegularFileError error = RegularFileError::None;
    EXPECT_FALSE(isRegularFile("/dev/null", FollowLinks::Yes, &error));
    EXPECT_EQ(error, RegularFileError::NotRegular);
    // An empty path is reported as Missing, not as an error of its own.
    EXPECT_FALSE(isRegularFile("", FollowLinks::Yes, &error));
    EXPECT_EQ(error, RegularFileError::Missing);
}

TEST(RegularFile, ReadsUpToTheBoundAndRefusesOneByteMore) {
    TempFolder folder;
    folder.write("five", "12345");
    // The content starts as "old" so the test shows that a successful read replaces it.
    std::string content = "old";
    RegularFileError error = RegularFileError::None;
    EXPECT_TRUE(readRegularFile((folder / "five").c_str(), 5, content, FollowLinks::No, &error));
    EXPECT_EQ(content, "12345");
    // The bound is inclusive: five bytes pass a bound of 5. With a bound of 4 the read fails with
    // TooLarge and empties content, which held "12345" before.
    EXPECT_FALSE(readRegularFile((folder / "five").c_str(), 4, content, FollowLinks::No, &error));
    EXPECT_EQ(error, RegularFileError::TooLarge);
    EXPECT_EQ(content, "");

    int folderFd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderFd, 0);
    EXPECT_TRUE(readRegularFileAt(folderFd, "five", 5, content, FollowLinks::No, &error));
    EXPECT_EQ(content, "12345");
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero").c_str()), 0);
    // The link to /dev/zero is followed but refused as NotRegular. Nothing is read from the
    // endless device, even though the bound is 1 << 20.
    EXPECT_FALSE(readRegularFileAt(folderFd, "zero", 1 << 20, content, FollowLinks::Yes, &error));
    EXPECT_EQ(error, RegularFileError::NotRegular);
    ::close(folderFd);
}

} // namespace
