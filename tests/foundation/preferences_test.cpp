/*
 * Tests the preference store: reading with defaults and fallbacks, the rule for the default video
 * folder, margin and size checks, and writing values back. The fixture points the XDG homes into a
 * temporary folder, makes program and desktop folders, and resets the globals that readPreferences
 * fills, so each test starts from an empty store. writeDword and writeText store values under the
 * same key the reader uses, and storeText returns the store file whole.
 */
#include "foundation/preferences.h"
#include "foundation/charset.h"
#include "foundation/file_path.h"
#include "foundation/globals.h"
#include "foundation/registry.h"
#include "foundation/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        programFolder = home.folder("program");
        desktop = home.folder("desktop");
        captionMargins = defaultCaptionMargins;
        // These three start at zero so the empty-store test sees only what reading writes.
        videoBgFillColor = mp4DefaultFileName = mp4VideoBitrate = 0;
    }
    // programFolder is a global; clearing it keeps it from reaching other tests.
    void TearDown() override { programFolder.clear(); }

    void writeDword(const char* name, int value) {
        write_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, name, static_cast<std::uint32_t>(value));
    }
    // The size passed includes the terminating null.
    void writeText(const char* name, const std::string& text) {
        write_registry_string(HKEY_CURRENT_USER, kPreferenceKey, name, text.c_str(),
                              static_cast<unsigned>(text.size() + 1));
    }
    std::string storeText() const {
        std::ifstream in(home / "config/Vessoranthe/preferences");
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    TempFolder home;
    std::string desktop;
};

// An empty store sends the image, music and logo folders to the desktop and the video folder to
// 我的主图视频 under the program folder, which is made. The user id is empty and the size 800x800. Only
// a header and the three choices, each stored as 0, are written.
TEST_F(Preferences, AnEmptyStoreGetsTheThreeChoicesAsZeroAndNothingElse) {
    readPreferences(desktop);
    EXPECT_EQ(lastImageFolder, desktop);
    EXPECT_EQ(lastMusicFolder, desktop);
    EXPECT_EQ(lastLogoFolder, desktop);
    EXPECT_EQ(lastVideoFolder, programFolder + "/我的主图视频");
    EXPECT_TRUE(std::filesystem::is_directory(lastVideoFolder));
    EXPECT_STREQ(userId, "");
    EXPECT_EQ(defaultVideoWidth, 800);
    EXPECT_EQ(defaultVideoHeight, 800);
    std::string store = storeText();
    for (const char* name : {"video_bg_fill_color", "mp4_default_file_name", "mp4_video_bitrate"})
        EXPECT_NE(store.find(std::string(name) + "\tdword\t0"), std::string::npos) << name;
    int lines = 0;
    for (char c : store) lines += c == '\n';
    EXPECT_EQ(lines, 4);  // the header and the three choices
}

TEST_F(Preferences, StoredValuesAreReadAndVanishedFoldersFallBack) {
    std::string pictures = home.folder("pictures");
    // A folder of 110 Chinese characters, within the dialogs' 259 GBK bytes.
    std::string part;
    for (int i = 0; i < 55; ++i) part += "图";
    std::string logos = home.folder(part + "/" + part);
    // The GBK length stays within kMaxPathLength, so this long folder is kept as stored.
    ASSERT_LE(gbk_length(logos.c_str()), kMaxPathLength);
    writeText("file_dlg_choose_logo", logos);
    writeText("file_dlg_choose_image", pictures);
    // Stored folders that no longer exist fall back: music to the desktop, videos to the program
    // folder's default.
    writeText("file_dlg_choose_mp3", home / "deleted");
    writeText("file_dlg_choose_save_video", home / "deleted");
    writeText("usid", "u-123");
    writeDword("video_bg_fill_color", 1);
    writeDword("mp4_video_bitrate", 3);
    readPreferences(desktop);
    EXPECT_EQ(lastImageFolder, pictures);
    EXPECT_EQ(lastLogoFolder, logos);
    EXPECT_EQ(lastMusicFolder, desktop);
    EXPECT_EQ(lastVideoFolder, programFolder + "/我的主图视频");
    EXPECT_STREQ(userId, "u-123");
    EXPECT_EQ(videoBgFillColor, 1);
    EXPECT_EQ(mp4VideoBitrate, 3);
    EXPECT_EQ(mp4DefaultFileName, 0);
}

// Without a writable program folder videos are saved under the data
// folder, which is used only when it is the user's alone, in a data home
// where no other account can rename it away and put a link in its place.
// The tests run as root: the user is root, another account a chown.
TEST_F(Preferences, TheDataFolderTakesVideosOnlyWhenItIsTheUsersAlone) {
    // A program folder under a plain file can never be made, so defaultVideoFolder has to turn to
    // the data home.
    programFolder = home.write("file") + "/program";  // no folder can be made under a file
    const std::string elsewhere = home.folder("elsewhere");
    home.folder("linked");
    ASSERT_EQ(symlink(elsewhere.c_str(), (home / "linked/Tevrako").c_str()), 0);
    const uid_t user = geteuid();
    // An account id that differs from the test's own user.
    const uid_t other = user + 4321;
    const struct {
        const char* dataHome;
        uid_t owner;
        gid_t group;
        mode_t mode;  // of a data home made here; 0: as it is
        bool used;
    } cases[] = {
        {"data", user, getegid(), 0, true},
        {"linked", user, getegid(), 0, false},
        {"the user's, as ~/.local/share", user, getegid(), 0755, true},
        {"the user's, closed", user, getegid(), 0700, true},
        {"the user's, written by the user's own group", user, user, 0775, true},
        {"the user's, written by another group", user, other, 0775, false},
        {"the user's, written by all", user, user, 0757, false},
        {"written by all, sticky", user, user, 01777, true},
        {"written by all, not sticky", user, user, 0777, false},
        {"another account's", other, other, 0755, false},
        {"another account's, sticky", other, other, 01777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataHome);
        const std::string dataHome = home / c.dataHome;
        // Only root can give a folder away, so cases with another owner or group are skipped when
        // not running as root.
        if (c.mode && (c.owner != user || c.group != getegid()) && user != 0) continue;  // root gives away
        if (c.mode) {
            home.folder(c.dataHome);
            ASSERT_EQ(chown(dataHome.c_str(), c.owner, c.group), 0);
            ASSERT_EQ(chmod(dataHome.c_str(), c.mode), 0);
        }
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        const std::string folder = defaultVideoFolder();
        // The table's rule: the data home is used when it belongs to the user and is writable only
        // by the user or the user's own group, or by all with the sticky bit set. A link, another
        // account's home (sticky or not), or one writable by another group or by all without
        // sticky is refused, giving an empty path.
        EXPECT_EQ(folder, c.used ? dataHome + "/Tevrako/我的主图视频" : "");
        struct stat info {};
        if (c.used) {
            // lstat checks the entry itself, so the folder must be a real directory with mode
            // 0700.
            ASSERT_EQ(lstat(folder.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        } else if (c.mode) {
            EXPECT_TRUE(std::filesystem::is_empty(dataHome)) << "nothing is made in a data home passed over";
        }
    }
    // Nothing was made through the linked data home.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// A stored value v in [0, 5000) becomes v/10000 + 0.000001 (600 gives 0.060001, 0 gives 0.000001).
// 5000 and above, and anything below 0, return the given fallback.
TEST_F(Preferences, MarginsKeepValidFractionsAndFallBackOutsideTheOpenRange) {
    struct {
        int stored;
        float expected;
    } cases[] = {
        {600, 0.060001f}, {5000, 0.06001f}, {0, 0.000001f}, {4999, 0.499901f},
        {-1, 0.06001f},   {10000, 0.06001f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(marginFromStored(c.stored, 0.06001f), c.expected) << c.stored;
    EXPECT_FLOAT_EQ(marginFromStored(5000, 0.15001f), 0.15001f);

    // Top is 5000, so it falls back to the default; right is never stored, so it keeps its
    // default.
    writeDword("watermark_margin_left", 600);
    writeDword("watermark_margin_top", 5000);
    writeDword("watermark_margin_center_bottom", 1000);
    readPreferences(desktop);
    EXPECT_FLOAT_EQ(captionMargins.left, 0.060001f);
    EXPECT_FLOAT_EQ(captionMargins.top, 0.06001f);
    EXPECT_FLOAT_EQ(captionMargins.centerBottom, 0.100001f);
    EXPECT_FLOAT_EQ(captionMargins.right, 0.06001f);  // missing: unchanged
}

// Width and height are checked together; a bad side resets both to 800x800. 4000x600 and 600x2162
// are too large, 254x600 too small, and 801x600 and 800x601 have an odd side. Without a stored
// height, a valid width such as 1000 is kept with height 800.
TEST_F(Preferences, DefaultSizeIsCheckedAsAPairAndOddSidesAreRefused) {
    struct {
        int width, height;
        bool hasHeight;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {1080, 1440, true, 1080, 1440}, {4000, 600, true, 800, 800}, {600, 2162, true, 800, 800},
        {256, 256, true, 256, 256},     {3840, 2160, true, 3840, 2160}, {254, 600, true, 800, 800},
        {-600, 600, true, 800, 800},    {1000, 0, false, 1000, 800},   {5000, 0, false, 800, 800},
        {801, 600, true, 800, 800},     {800, 601, true, 800, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        int width = 0, height = 0;
        checkDefaultVideoSize(c.width, c.height, c.hasHeight, &width, &height);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
    }
    writeDword("mp4_default_width", 1280);
    writeDword("mp4_default_height", 720);
    readPreferences(desktop);
    EXPECT_EQ(defaultVideoWidth, 1280);
    EXPECT_EQ(defaultVideoHeight, 720);
}

// The globals are set by hand, written out, and read back one key at a time.
TEST_F(Preferences, ClosingWritesTheFoldersAndTheSizeBack) {
    lastImageFolder = "/图片";
    lastMusicFolder = "/m";
    lastVideoFolder = "/v";
    lastLogoFolder = "/l";
    writeDialogFolders();
    writeDefaultVideoSize(720, 960);
    char text[260];
    unsigned size = sizeof text;
    ASSERT_EQ(read_registry_string(HKEY_CURRENT_USER, kPreferenceKey, "file_dlg_choose_image", text, &size), 1);
    EXPECT_STREQ(text, "/图片");
    size = sizeof text;
    ASSERT_EQ(read_registry_string(HKEY_CURRENT_USER, kPreferenceKey, "file_dlg_choose_logo", text, &size), 1);
    EXPECT_STREQ(text, "/l");
    int value = 0;
    EXPECT_EQ(read_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, "mp4_default_height", &value), 1);
    EXPECT_EQ(value, 960);
}

} // namespace
