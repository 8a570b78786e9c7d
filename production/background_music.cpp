/*
 * Keeps the music combo and musicPathList in step, entry for entry. buildMusicList makes the list
 * once, with an empty path at each end, and fills the combo from it; addMusicPath then inserts
 * before the last entry in both. The list is read and changed only under musicPathListLock, while
 * the combo is changed after the lock is let go. The audition and the preview share the one player
 * of musicPlayer, whose end notices reach whichever handler setMusicNotifyHandler installed last.
 */
#include "production/background_music.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

#include "foundation/array_list.h"
#include "foundation/file_path.h"
#include "foundation/globals.h"
#include "foundation/heap_alloc.h"
#include "foundation/text.h"
#include "platform/command_ids.h"
#include "platform/message_box.h"
#include "platform/private_folder.h"
#include "platform/regular_file.h"
#include "platform/status_bar.h"
#include "platform/window_controls.h"
#include "production/mp3_duration.h"
#include "production/program_folders.h"
#include "production/timing.h"

namespace {

// Read at each notice, so a handler installed after a play started still receives that play's end.
std::atomic<MusicNotifyHandler> notifyHandler{nullptr};

void deliverMusicNotice(AudioEnd code) {
    MusicNotifyHandler handler = notifyHandler.load();
    // With no handler installed the notice is dropped.
    if (handler) handler(code);
}

// Appends the full paths (in folder) of the ".mp3" files read from
// listed, sorted by name; only regular files (a FIFO would block whoever
// reads it).
void appendMusicFiles(ArrayList* paths, const std::string& listed, const std::string& folder) {
    ArrayList* names = arraylist_new_default();
    listFiles(nullptr, listed.c_str(), "*.mp3", names);
    for (int i = 0; i < names->count; ++i) {
        const char* name = static_cast<const char*>(arraylist_get(names, i));
        // Checked through listed but stored under folder: for listed "/proc/self/fd/7", folder
        // "/opt/app/mp3" and name "a.mp3", the check opens "/proc/self/fd/7/a.mp3" and the list
        // keeps "/opt/app/mp3/a.mp3".
        if (isRegularFile((listed + "/" + name).c_str()))
            arraylist_add(paths, heapCopy((folder + "/" + name).c_str()));
    }
    arraylist_free(names, 1);
}

// The songs of the program folder's own "mp3", only when that folder is
// the user's own or an installed one of root's (platform/private_folder.h):
// in a program folder others may write, one another account made, or a
// link, would put its songs in the user's list.
void appendShippedMusic(ArrayList* paths, const std::string& folder) {
    const int fd = openShippedFolder(folder);
    // A refused or absent folder adds nothing.
    if (fd < 0) return;
    // Read through the descriptor, so the folder listed is the one checked.
    appendMusicFiles(paths, "/proc/self/fd/" + std::to_string(fd), folder);
    // Closed once listed; the kept paths name the folder itself, not the descriptor.
    close(fd);
}

} // namespace

std::string musicFolder() { return programDataFolder("mp3"); }

void buildMusicList() {
    ArrayList* paths = arraylist_new_default();
    // Entry 0, the no-music entry.
    arraylist_add(paths, heapCopy(""));
    const std::string shipped = programFolder + "/mp3";
    appendShippedMusic(paths, shipped);
    const std::string kept = musicFolder();
    // When the data folder is the program folder's own "mp3", listing it again would add every
    // song twice.
    if (kept != shipped) appendMusicFiles(paths, kept, kept);
    // The last entry, whose combo label is kLocalMusicItem.
    arraylist_add(paths, heapCopy(""));
    {
        std::lock_guard<std::mutex> hold(musicPathListLock);
        // A list already made stays; this one is freed and the combo is left as it is, so a second
        // call adds no entries.
        if (musicPathList) {
            arraylist_free(paths, 1);
            return;
        }
        musicPathList = paths;
    }
    // The combo is filled outside the lock: its handlers may read the list.
    for (int i = 0; i < paths->count; ++i) {
        const char* path = static_cast<const char*>(arraylist_get(paths, i));
        comboAddString(IDC_MUSIC, i == paths->count - 1 ? kLocalMusicItem : getFileName(path));
    }
    comboSetCurSel(IDC_MUSIC, 0);
}

std::string musicPathAt(int index) {
    std::lock_guard<std::mutex> hold(musicPathListLock);
    if (!musicPathList || index < 0 || index >= musicPathList->count) return {};
    return static_cast<const char*>(arraylist_get(musicPathList, index));
}

int findMusicPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(musicPathListLock);
    if (!musicPathList) return -1;
    return arraylist_index_of(musicPathList, path.c_str(), arraylist_equals_string);
}

int addMusicPath(const std::string& path) {
    if (path.empty()) return -1;
    int index;
    {
        std::lock_guard<std::mutex> hold(musicPathListLock);
        // A list with fewer than two entries lacks its empty ends, so there is no local-file entry
        // to insert before.
        if (!musicPathList || musicPathList->count < 2) return -1;
        index = arraylist_index_of(musicPathList, path.c_str(), arraylist_equals_string);
        // A path already listed gives its entry and the combo is not touched.
        if (index >= 0) return index;
        // With entries (empty, a, b, empty), count 4, the path goes in at 3 and the empty entry
        // moves to 4.
        index = musicPathList->count - 1;
        arraylist_insert(musicPathList, index, heapCopy(path.c_str()));
    }
    // The same index as in the list, so combo and list stay aligned.
    comboInsertString(IDC_MUSIC, index, getFileName(path.c_str()));
    return index;
}

bool refuseOversizedMusic(const std::string& path) {
    RegularFileError error = RegularFileError::None;
    std::int64_t bytes = 0;
    // Opened only to learn the size and why it failed; the descriptor is closed unread.
    const int fd = openMusicFile(path.c_str(), &error, &bytes);
    if (fd >= 0) close(fd);
    // Success and every other failure give false, with no message.
    if (error != RegularFileError::TooLarge) return false;
    char text[256];
    // For 52428800 bytes the text shows 50.0 MB; the bound is shown in whole megabytes.
    std::snprintf(text, sizeof text, "选择的音乐文件过大(%0.1f MB)，请选择一个不大于 %d MB 的音乐文件。",
                  static_cast<double>(bytes) / 1048576.0, static_cast<int>(kMaxMusicBytes >> 20));
    messageBox(hwndMain, text, "提示", MB_OK | MB_ICONWARNING);
    return true;
}

void updateMusicLength() {
    const int selected = comboGetCurSel(IDC_MUSIC);
    // No selection (-1) and entry 0 give an empty path, and so a length of 0 seconds.
    const std::string path = selected > 0 ? musicPathAt(selected) : std::string();
    const float ms = path.empty() ? 0.0f : getMp3Duration(path.c_str());
    // A length counts only for a name ending in ".mp3", in any case.
    if (ms > 0.0f && str_ends_with_nocase(path.c_str(), ".mp3")) {
        musicSeconds = ms / 1000.0f;
        char text[64];
        std::snprintf(text, sizeof text, "音频长度: %0.2f秒", static_cast<double>(musicSeconds));
        setStatusText(2, text);
    } else {
        musicSeconds = 0.0f;
        setStatusText(2, "音频长度: 0秒");
    }
    // After musicSeconds is set, since the pause is fitted to it.
    syncPauseWithMusic();
}

AudioPlayer& musicPlayer() {
    static AudioPlayer* player = new AudioPlayer;  // lives as long as the process
    return *player;
}

MusicNotifyHandler setMusicNotifyHandler(MusicNotifyHandler handler) { return notifyHandler.exchange(handler); }

bool startMusicPlay(const std::string& path) {
    // Opening alone is not enough: a play that fails closes the player so it is not left open.
    if (!musicPlayer().open(path)) return false;
    if (musicPlayer().play(deliverMusicNotice)) return true;
    musicPlayer().close();
    return false;
}

void playMusicAudition() {
    const int selected = comboGetCurSel(IDC_MUSIC);
    // Entry 0 and the combo's last entry have no file to play.
    if (selected <= 0 || selected >= comboGetCount(IDC_MUSIC) - 1) return;
    const std::string path = musicPathAt(selected);
    if (path.empty() || !fileExists(path.c_str())) return;
    // musicAuditionPlaying is set only when the play started.
    if (startMusicPlay(path)) musicAuditionPlaying = 1;
}

void removeAuditionSuffix() {
    if (auditionIndex < 0) return;
    const std::string label = comboGetItemText(IDC_MUSIC, auditionIndex);
    // The label is cut at the suffix's first occurrence; a label without it is left alone, and
    // auditionIndex is reset either way.
    const std::size_t suffix = label.find(kAuditionSuffix);
    if (suffix != std::string::npos) comboReplaceString(IDC_MUSIC, auditionIndex, label.substr(0, suffix));
    auditionIndex = -1;
}
