// The music, settings-file, preference and help commands driven through
// the main window's widgets.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include "foundation/globals.h"
#include "foundation/preferences.h"
#include "foundation/registry.h"
#include "main_window_support.h"
#include "spawn_recorder.h"
#include "platform/command_ids.h"
#include "platform/main_command.h"
#include "platform/run_capture.h"
#include "platform/window_controls.h"
#include "production/background_music.h"
#include "production/picture_list.h"
#include "ui/command_router.h"
#include "ui/control_registry.h"
#include "ui/main_window_contents.h"

using main_window_test::MainWindowTest;

namespace {

// Reads the text of every music combo item in order, including the empty first item and the
// local-file item at the end, so a test can compare the whole list at once.
std::vector<std::string> musicItems() {
    std::vector<std::string> items;
    for (int i = 0; i < comboGetCount(IDC_MUSIC); ++i) items.push_back(comboGetItemText(IDC_MUSIC, i));
    return items;
}

// Reads the whole file in binary; a file that cannot be opened gives an empty string rather than
// failing.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The most memory the process has held, in kB, since the last reset.
long peakMemoryKb() {
    // The VmHWM line of the process status gives the peak resident size in kB; atol parses the
    // number after the six-character prefix, skipping the padding before it.
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    // No VmHWM line was found, so -1 is returned; a memory check built on it would then compare
    // against a bogus start.
    return -1;
}
// The peak becomes what the process holds now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace

// Gives each music and settings test its own program folder and preference store, and resets the
// audition globals so that no earlier test's state carries over.
class MusicSettingsCommands : public MainWindowTest {
protected:
    // Holds the programs the window would launch; tests read its spawned list, one argument list
    // per launch, and check the last argument.
    SpawnRecorder launches;
    void SetUp() override {
        // The dummy SDL audio driver lets the music player open without a sound device; overwrite
        // 0 keeps a driver the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // programFolder is a process-wide global, so the real value is kept here and put back in
        // TearDown.
        savedProgramFolder = programFolder;
        programFolder = folder.folder("program");
        // Set before the base SetUp builds the window, so the window reads and writes preferences
        // only under this test's folder.
        setenv("XDG_CONFIG_HOME", folder.folder("config").c_str(), 1);
        MainWindowTest::SetUp();
        // -1 is not an item index; the auditioning item is later compared by index, as with 2
        // while the second song plays.
        auditionIndex = -1;
        auditionRestartPending = 0;
        lastMusicIndex = 0;
    }
    void TearDown() override {
        // The player is closed and its pending events are let through before the base TearDown
        // takes the window down.
        musicPlayer().close();
        settle();
        // The support site and the preview run state are globals some tests set; clearing them
        // starts every later test without a site and with no preview.
        supportSite.clear();
        previewRunState = 0;
        MainWindowTest::TearDown();
        programFolder = savedProgramFolder;
        unsetenv("XDG_CONFIG_HOME");
    }

    // Makes a real MP3 of the given length, a 440 Hz sine tone generated by ffmpeg. The file:
    // prefix makes ffmpeg take the path as a plain file even with non-ASCII names. A failed run is
    // reported but the path is still returned.
    std::string song(const std::string& name, double seconds) {
        std::string path = folder / name;
        int exitCode = -1;
        runCapture({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=" + std::to_string(seconds), "-c:a", "libmp3lame",
                    "file:" + path},
                   &exitCode);
        EXPECT_EQ(exitCode, 0);
        return path;
    }
    // Lets the music player's notices arrive until done() holds.
    bool waitUntil(const std::function<bool()>& done) {
        // At most 500 rounds of 10 ms, so a notice is awaited for about five seconds before the
        // result is taken.
        for (int i = 0; i < 500 && !done(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    std::string auditionText() { return getControlText(IDC_MUSIC_AUDITION); }
    // Collects the text of every message box shown so far, in the order shown.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes) texts.push_back(box.text);
        return texts;
    }

    std::string savedProgramFolder;
};

// A program folder the user cannot write keeps its music in the data
// folder; the combo offers the music of both.
class MusicListAtStart : public MainWindowTest {
protected:
    void SetUp() override {
        savedProgramFolder = programFolder;
        // Keeps any existing data-home setting so TearDown can restore it.
        if (const char* data = std::getenv("XDG_DATA_HOME")) savedDataHome = data;
        // A program folder that does not exist leaves the data folder as the only place music can
        // come from.
        programFolder = folder / "not-there";
        setenv("XDG_DATA_HOME", folder.folder("data").c_str(), 1);
        // b.mp3 is written before a.mp3 and a text file sits beside them, so the expected list
        // shows that names are sorted and non-MP3 files are left out.
        std::filesystem::create_directories(folder / "data/Tevrako/mp3");
        folder.write("data/Tevrako/mp3/b.mp3");
        folder.write("data/Tevrako/mp3/a.mp3");
        folder.write("data/Tevrako/mp3/notes.txt");
        // The files must exist before the base SetUp, because the window fills the music list as
        // it starts.
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        programFolder = savedProgramFolder;
        // A setting that was present but empty is unset rather than restored, since an empty saved
        // value reads as none.
        if (savedDataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    }
    std::string savedProgramFolder, savedDataHome;
};

TEST_F(MusicListAtStart, OffersTheMusicOfTheDataFolder) {
    // No music comes first, then the MP3 names sorted, then the local-file item; nothing is
    // selected beyond no music.
    EXPECT_EQ(musicItems(), (std::vector<std::string>{"", "a.mp3", "b.mp3", "选择本地背景音乐..."}));
    EXPECT_EQ(musicPathAt(1), folder / "data/Tevrako/mp3/a.mp3");
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 0);
}

TEST_F(MusicSettingsCommands, NextAndAuditionFollowTheSongs) {
    // Three five-second songs join the list at items 1 to 3.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) addMusicPath(song(name, 5));
    ASSERT_EQ(musicItems(), (std::vector<std::string>{"", "a.mp3", "b.mp3", "c.mp3", "选择本地背景音乐..."}));

    // With the last song chosen the next button is disabled; sending its command anyway only
    // raises a box.
    pick(IDC_MUSIC, 3);
    EXPECT_FALSE(isControlEnabled(IDC_MUSIC_NEXT));
    sendMainCommand(IDC_MUSIC_NEXT, BN_CLICKED);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"没有下一首了"});

    pick(IDC_MUSIC, 1);
    EXPECT_TRUE(isControlEnabled(IDC_MUSIC_NEXT));
    // musicSeconds is the length of the chosen song, just under five seconds once ffmpeg has
    // encoded it.
    EXPECT_GT(musicSeconds, 4.9f);
    click(IDC_MUSIC_AUDITION);
    EXPECT_EQ(auditionText(), "停止");
    // While a song plays, its combo item carries an audition suffix and stays selected.
    EXPECT_EQ(comboGetItemText(IDC_MUSIC, 1), "a.mp3 - 试听中");
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 1);

    // The next song plays without a second click.
    click(IDC_MUSIC_NEXT);
    // The switch to the next song reaches the combo through the player's notices, so the test
    // waits for the suffix to move to item 2.
    ASSERT_TRUE(waitUntil([] { return comboGetItemText(IDC_MUSIC, 2) == "b.mp3 - 试听中"; }));
    EXPECT_EQ(comboGetItemText(IDC_MUSIC, 1), "a.mp3");
    EXPECT_EQ(auditionText(), "停止");
    EXPECT_EQ(auditionIndex, 2);

    // A second click on the audition button stops playback; the button text comes back once the
    // stop notice arrives.
    click(IDC_MUSIC_AUDITION);
    ASSERT_TRUE(waitUntil([this] { return auditionText() == "试听"; }));
    EXPECT_EQ(comboGetItemText(IDC_MUSIC, 2), "b.mp3");

    // Choosing no music during an audition stops it and leaves the button unusable.
    click(IDC_MUSIC_AUDITION);
    // Choosing the empty item while auditioning stops playback, disables the audition button and
    // sets the song length to zero, while the list itself is unchanged.
    pick(IDC_MUSIC, 0);
    ASSERT_TRUE(waitUntil([this] { return auditionText() == "试听"; }));
    EXPECT_FALSE(isControlEnabled(IDC_MUSIC_AUDITION));
    EXPECT_EQ(musicItems(), (std::vector<std::string>{"", "a.mp3", "b.mp3", "c.mp3", "选择本地背景音乐..."}));
    EXPECT_EQ(musicSeconds, 0.0f);
}

TEST_F(MusicSettingsCommands, AuditionPlayedToTheEndPutsTheButtonBack) {
    // A 0.3-second song ends on its own, so the button, the item text and the closed player all
    // show that the end was handled without a click.
    addMusicPath(song("short.mp3", 0.3));
    pick(IDC_MUSIC, 1);
    click(IDC_MUSIC_AUDITION);
    EXPECT_EQ(auditionText(), "停止");
    ASSERT_TRUE(waitUntil([this] { return auditionText() == "试听"; }));
    EXPECT_EQ(comboGetItemText(IDC_MUSIC, 1), "short.mp3");
    EXPECT_FALSE(musicPlayer().isOpen());
}

TEST_F(MusicSettingsCommands, UnplayableMusicGoesToTheDesktopPlayer) {
    // Two thousand x bytes under an MP3 name cannot be decoded, so the audition is handed to the
    // desktop player with the file's path as the last argument.
    const std::string text = folder.write("notes.mp3", std::string(2000, 'x'));
    addMusicPath(text);
    // gone.mp3 is never created; auditioning it shows a box with the return value 2 and launches
    // nothing.
    addMusicPath(folder / "gone.mp3");
    pick(IDC_MUSIC, 1);
    click(IDC_MUSIC_AUDITION);
    EXPECT_EQ(auditionText(), "试听");
    ASSERT_EQ(launches.spawned.size(), 1u);
    EXPECT_EQ(launches.spawned[0].back(), text);
    pick(IDC_MUSIC, 2);
    click(IDC_MUSIC_AUDITION);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"无法试听, 错误返回值: 2"});
}

TEST_F(MusicSettingsCommands, LocalMusicJoinsTheListOnce) {
    const std::string local = song("本地.mp3", 0.5);
    pick(IDC_MUSIC, 0);
    // The open-file answer must be set before the last item is picked, because picking that item
    // opens the dialog.
    answerOpenFile(local);
    pick(IDC_MUSIC, comboGetCount(IDC_MUSIC) - 1);
    // The chosen file is inserted just before the local-file item, becomes the selection and the
    // remembered index, and its folder becomes the last music folder.
    EXPECT_EQ(musicItems(), (std::vector<std::string>{"", "本地.mp3", "选择本地背景音乐..."}));
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 1);
    EXPECT_EQ(lastMusicIndex, 1);
    EXPECT_TRUE(isControlEnabled(IDC_MUSIC_AUDITION));
    EXPECT_EQ(lastMusicFolder, folder.path());

    // Choosing the same path again adds no duplicate; the selection returns to the existing entry.
    pick(IDC_MUSIC, 2);  // the same file again
    EXPECT_EQ(comboGetCount(IDC_MUSIC), 3);
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 1);

    // A cancelled choice keeps the earlier selection and song length and shows no box.
    answerOpenFile("");  // cancelled
    pick(IDC_MUSIC, 2);
    EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 1);
    EXPECT_GT(musicSeconds, 0.4f);
    EXPECT_TRUE(boxTexts().empty());

    // What is not a regular file is refused like a cancelled choice, with a word why.
    std::filesystem::create_directory(folder / "folder.mp3");
    // A link to /dev/zero is not a regular file; like the folder named .mp3 it is refused, with
    // one box each.
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero.mp3").c_str()), 0);
    for (const char* name : {"folder.mp3", "zero.mp3"}) {
        answerOpenFile(folder / name);
        pick(IDC_MUSIC, 2);
        EXPECT_EQ(comboGetCurSel(IDC_MUSIC), 1) << name;
        EXPECT_EQ(comboGetCount(IDC_MUSIC), 3) << name;
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, "选择的背景音乐文件无法读取，请重新选择"));
}

// A file larger than any song is refused with its size and the bound
// before a byte of it is read, whichever way it is chosen: the local-file
// item, an entry of the list (a file put in a music folder), a settings
// file. The song chosen before stays (a settings file's music is none),
// and the memory stays as it was.
TEST_F(MusicSettingsCommands, MusicLargerThanAnySongIsRefusedUnread) {
    // A short song is listed and chosen first, so each refusal can be checked against it.
    const std::string kept = song("kept.mp3", 0.5);
    addMusicPath(kept);
    pick(IDC_MUSIC, 1);
    const float keptSeconds = musicSeconds;
    ASSERT_GT(keptSeconds, 0.4f);
    const std::string sz = folder / "program/sz/music.sz";
    answerSaveFile(sz);
    sendMainCommand(IDM_SAVE_VIDEO_SETTINGS, 0);
    // The saved settings name the kept song's path; its offset is used below to splice the large
    // file into a copy of the settings.
    const std::string settings = contentOf(sz);
    const std::size_t named = settings.find(kept);
    ASSERT_NE(named, std::string::npos) << settings;

    // Each way of choosing carries whether the large file stays in the list and the item selected
    // after the refusal.
    const struct {
        const char* name;
        std::function<void(const std::string& big)> choose;
        bool listed;     // the file stays in the list
        int selection;   // after the refusal
    } ways[] = {
        {"the local-file item",
         [this](const std::string& big) {
             answerOpenFile(big);
             pick(IDC_MUSIC, comboGetCount(IDC_MUSIC) - 1);
         },
         false, 1},
        {"a settings file",
         [&](const std::string& big) {
             // The settings file is rewritten with the kept path replaced by the large one, then
             // loaded through the open dialog; after this refusal the selection is 0, no music.
             std::ofstream(sz) << std::string(settings).replace(named, kept.size(), big);
             answerOpenFile(sz);
             sendMainCommand(IDM_LOAD_VIDEO_SETTINGS, 0);
         },
         false, 0},
        {"an entry of the list", [this](const std::string& big) { pick(IDC_MUSIC, addMusicPath(big)); }, true, 1},
    };
    // Sizes are written in MB with one decimal: 3 << 30 bytes divided by 2^20 is 3072.0, and 64 <<
    // 30 gives 65536.0.
    const struct {
        const char* name;
        std::int64_t bytes;
        const char* message;
    } files[] = {
        {"3 GiB", std::int64_t{3} << 30, "选择的音乐文件过大(3072.0 MB)，请选择一个不大于 500 MB 的音乐文件。"},
        {"64 GiB", std::int64_t{64} << 30, "选择的音乐文件过大(65536.0 MB)，请选择一个不大于 500 MB 的音乐文件。"},
    };
    for (const auto& file : files) {
        // An empty file is extended by truncate, so the file has its full size on paper but holds
        // almost nothing on disk; reading it would show up as memory.
        const std::string big = folder.write(std::string("sparse ") + file.name + ".mp3", "");
        ASSERT_EQ(::truncate(big.c_str(), file.bytes), 0);
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(file.name) + " from " + way.name);
            // Item 1 is chosen again before each way, so every refusal starts from the kept song.
            pick(IDC_MUSIC, 1);
            boxes.boxes.clear();
            // The peak is reset to the current use before choosing; a growth under 100 MB (100 *
            // 1024 kB) shows that the gigabyte-sized file was not read.
            resetPeakMemory();
            const long start = peakMemoryKb();
            way.choose(big);
            EXPECT_LT(peakMemoryKb() - start, 100 * 1024);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{file.message});
            EXPECT_EQ(comboGetCurSel(IDC_MUSIC), way.selection);
            EXPECT_EQ(lastMusicIndex, way.selection);
            // A nonzero selection means the kept song is still chosen, so its length remains;
            // selection 0 means no music and a length of zero.
            EXPECT_EQ(musicSeconds, way.selection ? keptSeconds : 0.0f);
            // findMusicPath gives a negative index when the path is not in the list.
            EXPECT_EQ(findMusicPath(big) >= 0, way.listed);
        }
    }
    // The program goes on: the song is chosen again as ever.
    pick(IDC_MUSIC, 1);
    EXPECT_EQ(musicSeconds, keptSeconds);
    EXPECT_EQ(comboGetItemText(IDC_MUSIC, 1), "kept.mp3");
}

TEST_F(MusicSettingsCommands, PreviewMusicFollowsThePreview) {
    addMusicPath(song("a.mp3", 5));
    pick(IDC_MUSIC, 1);
    // With previewRunState 0 no preview runs, so the play command opens nothing.
    sendMainCommand(IDM_PREVIEW_MUSIC_PLAY, 0);
    EXPECT_FALSE(musicPlayer().isOpen()) << "no preview runs";
    previewRunState = 1;
    sendMainCommand(IDM_PREVIEW_MUSIC_PLAY, 0);
    EXPECT_TRUE(musicPlayer().isOpen());
    EXPECT_EQ(musicAuditionPlaying, 1);
    sendMainCommand(IDM_PREVIEW_MUSIC_PAUSE, 0);
    sendMainCommand(IDM_PREVIEW_MUSIC_RESUME, 0);
    // Replay increases the replay count by exactly one and leaves the player open.
    const int replays = musicReplayCount;
    sendMainCommand(IDM_PREVIEW_MUSIC_REPLAY, 0);
    EXPECT_EQ(musicReplayCount, replays + 1);
    EXPECT_TRUE(musicPlayer().isOpen());
    sendMainCommand(IDM_PREVIEW_MUSIC_CLOSE, 0);
    EXPECT_FALSE(musicPlayer().isOpen());
    // The audition flag is a global the fixture's TearDown does not reset, so the test clears it
    // itself.
    musicAuditionPlaying = 0;
}

TEST_F(MusicSettingsCommands, SettingsFilesSaveLoadAndListRecentlyUsed) {
    const std::string sz = folder / "program/sz";
    // A name without an extension gets .sz appended, while upper.SZ is written under its own name,
    // so the extension is matched without regard to case.
    answerSaveFile(sz + "/plain");
    sendMainCommand(IDM_SAVE_VIDEO_SETTINGS, 0);
    answerSaveFile(sz + "/upper.SZ");
    sendMainCommand(IDM_SAVE_VIDEO_SETTINGS, 0);
    EXPECT_NE(contentOf(sz + "/plain.sz").find("\"pause_time\""), std::string::npos);
    EXPECT_NE(contentOf(sz + "/upper.SZ").find("\"pause_time\""), std::string::npos);
    EXPECT_TRUE(boxTexts().empty());

    // Loading through the dialog applies the file.
    comboSetCurSel(IDC_PAUSE_TIME, 3);
    answerOpenFile(sz + "/plain.sz");
    sendMainCommand(IDM_LOAD_VIDEO_SETTINGS, 0);
    EXPECT_EQ(comboGetCurSel(IDC_PAUSE_TIME), 0);

    // The drop-down lists the files; an entry loads its file, or says it is gone.
    QMenu* menu = settingsMenu();
    // The recent-file entries are built when the menu is about to show, so the signal is emitted
    // by hand.
    emit menu->aboutToShow();
    // commandActions finds the menu actions that carry the given command id; only the loaded file
    // is listed.
    QList<QAction*> recent = commandActions(menu, IDM_RECENT_VIDEO_FIRST);
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0]->text().toStdString(), "加载 - plain.sz");
    EXPECT_EQ(commandActions(menu, IDM_RECENT_VIDEO_FIRST + 1).size(), 1);
    comboSetCurSel(IDC_PAUSE_TIME, 3);
    recent[0]->trigger();
    EXPECT_EQ(comboGetCurSel(IDC_PAUSE_TIME), 0);
    // Once the file is removed, its entry reports the missing path in a box instead of loading.
    std::remove((sz + "/plain.sz").c_str());
    recent[0]->trigger();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"文件:[" + sz + "/plain.sz]不存在"});
}

TEST_F(MusicSettingsCommands, SettingsSavedWithMixedCaptionPositionsLoadBack) {
    answerOpenFiles({picture("a.png"), picture("b.png"), picture("c.png")});
    click(IDM_ADD_PICTURES);
    // Captions are turned on for all three pictures; only the second is then given position 7, so
    // with two rows selected the combo shows no single position.
    click(IDC_CAPTION_CHECK);
    selectRows({1});
    pick(IDC_CAPTION_POSITION, 7);
    selectRows({0, 1});
    settle();
    ASSERT_EQ(comboGetCurSel(IDC_CAPTION_POSITION), -1);
    const std::string path = folder / "program/sz/mixed.sz";
    answerSaveFile(path);
    sendMainCommand(IDM_SAVE_VIDEO_SETTINGS, 0);
    answerOpenFile(path);
    sendMainCommand(IDM_LOAD_VIDEO_SETTINGS, 0);
    settle();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(isChecked(IDC_CAPTION_CHECK), 1);
    EXPECT_EQ(comboGetCurSel(IDC_CAPTION_POSITION), -1);
    // The saved file keeps each picture's own position, 4 for the first and 7 for the second, and
    // loading restores both with the combo again showing none.
    EXPECT_EQ(pictureAt(0)->caption->position, 4);
    EXPECT_EQ(pictureAt(1)->caption->position, 7);
}

TEST_F(MusicSettingsCommands, EffectListsRoundTrip) {
    answerOpenFiles({picture("a.png"), picture("b.png"), picture("c.png")});
    click(IDM_ADD_PICTURES);
    const std::string path = folder / "program/sz/effects.dh";
    answerSaveFile(path);
    sendMainCommand(IDM_SAVE_ANIMATION_SETTINGS, 0);
    const std::string saved = contentOf(path);
    // A saved effect list starts with the first picture's effect id 99 followed by a comma.
    ASSERT_EQ(saved.rfind("99,", 0), 0u) << saved;
    // The file is replaced with three effect ids; loading labels the three rows with those
    // effects' names in order.
    std::ofstream(path) << "99,95,3";
    answerOpenFile(path);
    sendMainCommand(IDM_LOAD_ANIMATION_SETTINGS, 0);
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"无动画", "左右开门", "从左右两侧向中间展开"}));
}

TEST_F(MusicSettingsCommands, PreferencesAreKeptAtOnce) {
    const struct {
        int id;
        int* global;
        const char* valueName;
        int value;
    } cases[] = {
        {IDM_FILE_NAME_TIME, &mp4DefaultFileName, "mp4_default_file_name", 1},
        {IDM_FILE_NAME_FIRST_PICTURE, &mp4DefaultFileName, "mp4_default_file_name", 2},
        {IDM_FILE_NAME_BLANK, &mp4DefaultFileName, "mp4_default_file_name", 0},
        {IDM_BITRATE_3M, &mp4VideoBitrate, "mp4_video_bitrate", 3},
        {IDM_BITRATE_1M, &mp4VideoBitrate, "mp4_video_bitrate", 1},
        {IDM_BITRATE_DEFAULT, &mp4VideoBitrate, "mp4_video_bitrate", 0},
        {IDM_BG_FILL_BLACK, &videoBgFillColor, "video_bg_fill_color", 1},
        {IDM_BG_FILL_WHITE, &videoBgFillColor, "video_bg_fill_color", 0},
    };
    // Each menu command sets its global and writes the same value to the preference store at once;
    // read_registry_dword returns 1 when the value is found.
    for (const auto& c : cases) {
        sendMainCommand(c.id, 0);
        EXPECT_EQ(*c.global, c.value) << c.id;
        int stored = -1;
        EXPECT_EQ(read_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, c.valueName, &stored), 1) << c.id;
        EXPECT_EQ(stored, c.value) << c.id;
    }
}

TEST_F(MusicSettingsCommands, ShortcutAboutAndHelp) {
    const std::string desktop = folder.folder("desk");
    // The user-dirs file in the test's config folder tells where the desktop is, so the launcher
    // is written into the test folder.
    std::ofstream(folder / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << desktop << "\"\n";
    sendMainCommand(IDM_DESKTOP_SHORTCUT, 0);
    const std::string launcher = contentOf(desktop + "/主图视频.desktop");
    EXPECT_NE(launcher.find("Name=主图视频"), std::string::npos) << launcher;
    // A desktop folder that does not exist makes the second try fail, adding the failure box after
    // the success box.
    std::ofstream(folder / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"" << folder / "none/at/all" << "\"\n";
    sendMainCommand(IDM_DESKTOP_SHORTCUT, 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"在桌面上成功创建了一个快捷方式", "在桌面上创建快捷方式失败"}));

    supportSite = "https://site.example";
    sendMainCommand(IDM_ABOUT, 0);
    // The about box is the third box, after the two shortcut boxes, and ends with the support-site
    // line.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text,
              "Tevrako V10.5\n\n\n制作淘宝网主图视频，输出视频格式：MP4。\n\n支持处理的图片格式：JPG, PNG, GIF(静态), "
              "BMP, TBI。\n\n\n官网：https://site.example");
    EXPECT_EQ(boxes.boxes[2].caption, "关于");

    sendMainCommand(IDM_USER_GUIDE, 0);
    // The user guide opens the help page under the support site; with the site cleared the support
    // command launches nothing.
    ASSERT_EQ(launches.spawned.size(), 1u);
    EXPECT_EQ(launches.spawned[0].back(), "https://site.example/help.html");
    supportSite.clear();
    sendMainCommand(IDM_SUPPORT_SITE, 0);
    EXPECT_EQ(launches.spawned.size(), 1u) << "no site, no page";
}

TEST_F(MusicSettingsCommands, WithoutASupportSiteItsCommandsAreGreyed) {
    // The window was built without a support site.
    for (int id : {IDM_SUPPORT_SITE, IDM_USER_GUIDE, IDM_UPLOAD_VIDEO})
        EXPECT_FALSE(controlWidget(id)->isEnabled()) << id;
    EXPECT_TRUE(controlWidget(IDM_ABOUT)->isEnabled());
    // Turning the logo on enables choosing a logo and its help, but the download button needs a
    // site.
    click(IDC_LOGO_CHECK);
    EXPECT_TRUE(controlWidget(IDC_LOGO_CHOOSE)->isEnabled());
    EXPECT_TRUE(controlWidget(IDC_LOGO_HELP)->isEnabled());
    EXPECT_FALSE(controlWidget(IDC_LOGO_DOWNLOAD)->isEnabled());

    // The about box leaves the site line out.
    click(IDM_ABOUT);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Tevrako V10.5\n\n\n制作淘宝网主图视频，输出视频格式：MP4。\n\n支持处理的图片格式：JPG, PNG, GIF(静态), "
              "BMP, TBI。");

    // With a site the logo page can be opened again.
    supportSite = "https://site.example";
    // Turning the logo off and on again updates the download button now that a site is set.
    click(IDC_LOGO_CHECK);
    click(IDC_LOGO_CHECK);
    EXPECT_TRUE(controlWidget(IDC_LOGO_DOWNLOAD)->isEnabled());
}
