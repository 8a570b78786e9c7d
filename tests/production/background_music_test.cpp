/*
 * Tests the background-music list. It covers which files of the program's music folder enter the
 * music combo box and the parallel path list, and how songs are added and looked up. It also
 * covers when a shipped song folder is read, given its owner, mode and links, how the selected
 * song's length reaches the status bar and the pause combo, and how an audition label is cleared
 * and a preview plays. Combo items and paths share indexes: an empty first entry, the songs, then
 * the local-file item, whose path is empty.
 */
#include "production/background_music.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/array_list.h"
#include "platform/command_ids.h"
#include "platform/private_folder.h"
#include "platform/status_bar.h"
#include "platform/window_controls.h"
#include "production/timing.h"
#include "music_fixture.h"

namespace {

// Reads every item text of a combo control in order, so a whole list can be compared in one
// expectation.
std::vector<std::string> comboItems(int id) {
    std::vector<std::string> items;
    for (int i = 0; i < comboGetCount(id); ++i) items.push_back(comboGetItemText(id, i));
    return items;
}

std::vector<std::string> musicPaths() {
    std::vector<std::string> paths;
    // The null check makes a list that was never built read as empty; paths come by index so they
    // line up with the combo items.
    for (int i = 0; musicPathList && i < musicPathList->count; ++i) paths.push_back(musicPathAt(i));
    return paths;
}

// Notices from the music player are gathered here; the lock and condition variable let a test wait
// for one with a deadline instead of polling.
std::mutex noticeLock;
std::condition_variable noticeArrived;
std::vector<AudioEnd> notices;

// Appends under the lock and wakes every waiter, so a waiting test sees the notice as soon as it
// is stored.
void recordNotice(AudioEnd code) {
    std::lock_guard<std::mutex> hold(noticeLock);
    notices.push_back(code);
    noticeArrived.notify_all();
}

} // namespace

// Only the regular files a.MP3 and b.mp3 are expected, sorted by name with the extension matched
// in any case. The text file, the folder named like a song, the FIFO and the link to /dev/zero are
// all passed over.
TEST_F(MusicTest, ListHoldsTheMusicFolderBetweenTheEmptyAndLocalFileEntries) {
    std::string b = musicFile("b.mp3"), a = musicFile("a.MP3");
    musicFile("notes.txt");
    folder.folder("program/mp3/folder.mp3");
    ASSERT_EQ(::mkfifo((folder / "program/mp3/fifo.mp3").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder / "program/mp3/zero.mp3").c_str()), 0);
    buildMusicList();
    EXPECT_EQ(comboItems(IDC_MUSIC), (std::vector<std::string>{"", "a.MP3", "b.mp3", kLocalMusicItem}));
    EXPECT_EQ(musicPaths(), (std::vector<std::string>{"", a, b, ""}));
    // A freshly built list selects the empty entry.
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 0);

    // Added music goes before the local-file entry, once, and the
    // selection stays on the item it was on.
    comboSetCurSel(IDC_MUSIC, 3);
    std::string c = folder.write("elsewhere 歌.mp3");
    // The new path takes index 3, before the local-file item, which moves to 4. Adding the same
    // path again returns its existing index instead of a second entry, a listed path returns its
    // own index 1, and an empty path returns -1.
    EXPECT_EQ(addMusicPath(c), 3);
    EXPECT_EQ(addMusicPath(c), 3);
    EXPECT_EQ(addMusicPath(a), 1);
    EXPECT_EQ(addMusicPath(""), -1);
    EXPECT_EQ(comboItems(IDC_MUSIC), (std::vector<std::string>{"", "a.MP3", "b.mp3", "elsewhere 歌.mp3", kLocalMusicItem}));
    EXPECT_EQ(musicPaths(), (std::vector<std::string>{"", a, b, c, ""}));
    // The selection was on the local-file item at 3 and follows it to 4.
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 4);
    EXPECT_EQ(findMusicPath(c), 3);
    EXPECT_EQ(findMusicPath(folder / "other.mp3"), -1);
    // An index past the end reads as an empty path rather than failing.
    EXPECT_EQ(musicPathAt(9), "");
}

// The program folder's own songs join the list only from a folder of the
// user's own that is no link, as songs are kept: in a program folder others
// may write, another account's folder would put its songs first in the
// user's list. The songs of the music folder the program keeps stay.
TEST_F(MusicTest, ShippedSongsAreListedOnlyFromTheUsersOwnFolder) {
    // Root is needed because one case hands the folder to account 65534 with chown.
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    enum class Shipped { Own, OwnOpen, Theirs, Link };
    const struct {
        const char* name;
        Shipped shipped;
        bool listed;  // its songs, else the kept ones
    } cases[] = {
        {"the user's own", Shipped::Own, true},
        {"the user's own, open to others", Shipped::OwnOpen, true},
        {"another account's, open to all", Shipped::Theirs, false},
        {"a link", Shipped::Link, false},
    };
    folder.folder("data/Tevrako/mp3");
    const std::string kept = folder.write("data/Tevrako/mp3/kept.mp3");
    // The kept folder is closed to others, so its one song is the expected fallback whenever the
    // shipped folder is refused.
    ASSERT_EQ(chmod((folder / "data/Tevrako").c_str(), 0700), 0);
    ASSERT_EQ(chmod((folder / "data/Tevrako/mp3").c_str(), 0700), 0);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets its own program folder, so one case's link or modes cannot leak into the
        // next.
        programFolder = folder.folder("program" + std::to_string(i));
        const std::string shipped = programFolder + "/mp3";
        const std::string songs =
            folder.folder(c.shipped == Shipped::Link ? "elsewhere" : "program" + std::to_string(i) + "/mp3");
        for (const char* name : {"a.mp3", "b.MP3"}) std::ofstream(songs + "/" + name) << "x";
        if (c.shipped == Shipped::Link) {
            ASSERT_EQ(symlink(songs.c_str(), shipped.c_str()), 0);
        }
        if (c.shipped == Shipped::OwnOpen || c.shipped == Shipped::Theirs) {
            ASSERT_EQ(chmod(shipped.c_str(), 0777), 0);
        }
        if (c.shipped == Shipped::Theirs) {
            ASSERT_EQ(chown(shipped.c_str(), 65534, 65534), 0);
        }
        {
            // The path list is emptied under its lock and the controls are reset, so each
            // buildMusicList starts from nothing.
            std::lock_guard<std::mutex> hold(musicPathListLock);
            if (musicPathList) arraylist_free(musicPathList, 1);
            musicPathList = nullptr;
        }
        resetWindowControls();

        buildMusicList();
        if (c.listed) {
            EXPECT_EQ(comboItems(IDC_MUSIC), (std::vector<std::string>{"", "a.mp3", "b.MP3", kLocalMusicItem}));
            EXPECT_EQ(musicPaths(), (std::vector<std::string>{"", shipped + "/a.mp3", shipped + "/b.MP3", ""}));
        } else {
            EXPECT_EQ(comboItems(IDC_MUSIC), (std::vector<std::string>{"", "kept.mp3", kLocalMusicItem}));
            EXPECT_EQ(musicPaths(), (std::vector<std::string>{"", kept, ""}));
        }
        struct stat info {};
        // lstat examines the shipped name itself, so a link is not followed to its target.
        ASSERT_EQ(lstat(shipped.c_str(), &info), 0);
        if (c.shipped == Shipped::OwnOpen) {
            // For the user's own open folder, building the list is expected to take away every
            // group and other permission bit.
            EXPECT_EQ(info.st_mode & 077, 0u) << "closed to others";
        }
        if (c.shipped == Shipped::Theirs) {
            EXPECT_EQ(info.st_mode & 0777, 0777u) << "theirs is left as it is";
        }
    }
}

// An installed program's songs lie in a folder of root's that the user
// cannot write: they are read as they are. Any other account's folder, one
// others may write in, or a link is not. Seen from an account that is not
// root, in a child process that gives up root.
TEST(ShippedFolder, IsReadWhenItIsTheUsersOrAnInstalledOneOfRoots) {
    // Each case runs in a child that becomes kUser. The child exits 0 when the folder opens, 1
    // when it is refused, and 2 when it cannot give up root, which fails every expectation.
    if (geteuid() != 0) GTEST_SKIP() << "only root can act as two accounts";
    constexpr uid_t kUser = 65534, kOther = 65533;
    char base[] = "/tmp/shipped-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    // The base must be searchable by kUser, or the child could not reach any case's folder.
    ASSERT_EQ(chmod(base, 0755), 0);
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
        bool link;
        bool read;
    } cases[] = {
        {"root's, closed to others", 0, 0755, false, true},
        {"root's, group may write", 0, 0775, false, false},
        {"root's, others may write", 0, 0757, false, false},
        {"root's, sticky and open to all", 0, 01777, false, false},
        {"the user's own", kUser, 0755, false, true},
        {"another account's, closed to others", kOther, 0755, false, false},
        {"a link to root's", 0, 0755, true, false},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string real = std::string(base) + "/real" + std::to_string(i);
        ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
        ASSERT_EQ(chown(real.c_str(), c.owner, c.owner), 0);
        // The mode is applied after chown, so the final bits are exactly the ones in the case.
        ASSERT_EQ(chmod(real.c_str(), c.mode), 0);
        std::string folder = real;
        if (c.link) {
            folder = std::string(base) + "/link" + std::to_string(i);
            ASSERT_EQ(symlink(real.c_str(), folder.c_str()), 0);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is changed before the user, because once the user id is no longer root the
            // group can no longer be set.
            if (setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0) _exit(2);
            _exit(openShippedFolder(folder) >= 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.read ? 0 : 1);
    }
    std::filesystem::remove_all(base);
}

TEST_F(MusicTest, MissingMusicFolderLeavesTheTwoFixedEntries) {
    buildMusicList();
    EXPECT_EQ(comboItems(IDC_MUSIC), (std::vector<std::string>{"", kLocalMusicItem}));
}

TEST_F(MusicTest, MusicLengthFollowsTheSelectionAndFitsThePause) {
    std::string song = folder / "program/mp3/song.mp3";
    folder.folder("program/mp3");
    production_test::writeMusic(song, 2.0);
    // MPEG audio under another name is not taken as music.
    std::string disguised = folder.write("program/mp3/x.mp3.wav", production_test::runCapture({"/bin/cat", song}));
    // Two pictures give the pause combo a video whose length the music-sync entry can be compared
    // against.
    setUpOutputControls(10, kMusicSyncEntry);
    for (int i = 0; i < 2; ++i) addPicture("/nowhere/p.jpg", 99);
    addMusicPath(song);
    addMusicPath(disguised);

    comboSetCurSel(IDC_MUSIC, 1);
    updateMusicLength();
    // The 2-second song must read back within a tenth of a second.
    EXPECT_NEAR(musicSeconds, 2.0, 0.1);
    char expected[64];
    std::snprintf(expected, sizeof expected, "音频长度: %0.2f秒", static_cast<double>(musicSeconds));
    EXPECT_EQ(statusText(2), expected);
    // The sync entry gains a suffix after its fixed text while a song is selected; rfind at 0
    // checks only that prefix.
    EXPECT_EQ(comboGetItemText(IDC_PAUSE_TIME, kMusicSyncEntry).rfind("与背景音乐同步 - ", 0), 0u);

    // Entry 2 is the disguised .wav, entry 0 is no music and entry 3 is the local-file item; each
    // must reset the length to zero and the label to its plain text.
    for (int entry : {2, 0, 3}) {
        comboSetCurSel(IDC_MUSIC, entry);
        updateMusicLength();
        EXPECT_EQ(musicSeconds, 0.0f) << entry;
        EXPECT_EQ(statusText(2), "音频长度: 0秒") << entry;
        EXPECT_EQ(comboGetItemText(IDC_PAUSE_TIME, kMusicSyncEntry), "与背景音乐同步") << entry;
    }
}

TEST_F(MusicTest, AuditionSuffixComesOffTheLabel) {
    buildMusicList();
    addMusicPath(folder / "a.mp3");
    comboReplaceString(IDC_MUSIC, 1, std::string("a.mp3") + kAuditionSuffix);
    comboSetCurSel(IDC_MUSIC, 1);
    // auditionIndex marks which item carries the suffix; removing the suffix keeps the selection
    // and sets the index to -1.
    auditionIndex = 1;
    removeAuditionSuffix();
    EXPECT_EQ(comboItems(IDC_MUSIC), (std::vector<std::string>{"", "a.mp3", kLocalMusicItem}));
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 1);
    EXPECT_EQ(auditionIndex, -1);
    // With the index at -1 a second call leaves the labels unchanged.
    removeAuditionSuffix();  // nothing left to remove
    EXPECT_EQ(comboGetItemText(IDC_MUSIC, 1), "a.mp3");
}

TEST_F(MusicTest, PreviewMusicPlaysOnlyARealSelectedFile) {
    folder.folder("program/mp3");
    production_test::writeMusic(folder / "program/mp3/short.mp3", 0.3);
    buildMusicList();
    // The deleted path lands at index 2, so the local-file item sits at 3.
    addMusicPath(folder / "deleted.mp3");
    {
        std::lock_guard<std::mutex> hold(noticeLock);
        notices.clear();
    }
    setMusicNotifyHandler(recordNotice);

    for (int entry : {0, 2, 3}) {  // no music, a file that is gone, the local-file item
        comboSetCurSel(IDC_MUSIC, entry);
        playMusicAudition();
        EXPECT_EQ(musicAuditionPlaying, 0) << entry;
        EXPECT_FALSE(musicPlayer().isOpen()) << entry;
    }

    // Only the real 0.3-second song starts an audition.
    comboSetCurSel(IDC_MUSIC, 1);
    playMusicAudition();
    EXPECT_EQ(musicAuditionPlaying, 1);
    std::unique_lock<std::mutex> hold(noticeLock);
    // The test waits up to 5 s for the end notice and expects exactly one, reporting success.
    ASSERT_TRUE(noticeArrived.wait_for(hold, std::chrono::seconds(5), [] { return !notices.empty(); }));
    EXPECT_EQ(notices, std::vector<AudioEnd>{AudioEnd::Successful});
}
