/*
 * Loads the user's preferences from the registry under kPreferenceKey into the program's globals,
 * and writes some of them back. Three tables map value names to globals: dialog folders as
 * strings, choices as numbers, and caption margins as members of captionMargins with their
 * fallbacks. readPreferences walks these tables in turn, then reads the user id and the default
 * size. Each value is checked as it is read, and a default is kept when a folder has vanished, a
 * margin is out of range or a size is out of bounds. writeVideoFolder finds its entry in the
 * folder table by the address of lastVideoFolder.
 */
#include "foundation/preferences.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "foundation/file_path.h"
#include "foundation/globals.h"
#include "foundation/registry.h"
#include "platform/data_folder.h"

namespace {

// Any folder the file dialogs accept: at most kMaxPathLength long in GBK,
// where UTF-8 takes at most twice as many bytes.
constexpr unsigned kFolderCapacity = 2 * kMaxPathLength + 1;
constexpr unsigned kUserIdCapacity = 33;
constexpr int kFallbackSize = 800;

// A registry value name paired with the global string that is filled from it and written from it.
// writeVideoFolder selects an entry by comparing this pointer.
struct FolderPreference {
    const char* name;
    std::string* folder;
};
const FolderPreference kFolders[] = {
    {"file_dlg_choose_image", &lastImageFolder},
    {"file_dlg_choose_mp3", &lastMusicFolder},
    {"file_dlg_choose_save_video", &lastVideoFolder},
    {"file_dlg_choose_logo", &lastLogoFolder},
};

// A numeric choice whose registry value is read straight into the global int.
struct ChoicePreference {
    const char* name;
    int* value;
};
const ChoicePreference kChoices[] = {
    {"video_bg_fill_color", &videoBgFillColor},
    {"mp4_default_file_name", &mp4DefaultFileName},
    {"mp4_video_bitrate", &mp4VideoBitrate},
};

// A margin stored as fraction x 10000, the CaptionMargins member it sets, and the value
// marginFromStored falls back to.
struct MarginPreference {
    const char* name;
    float CaptionMargins::*margin;
    float fallback;
};
const MarginPreference kMargins[] = {
    {"watermark_margin_center_bottom", &CaptionMargins::centerBottom, 0.15001f},
    {"watermark_margin_left", &CaptionMargins::left, 0.06001f},
    {"watermark_margin_right", &CaptionMargins::right, 0.06001f},
    {"watermark_margin_top", &CaptionMargins::top, 0.06001f},
    {"watermark_margin_bottom", &CaptionMargins::bottom, 0.06001f},
};

// size goes in as the capacity and may come back changed by the read. On failure, value is left
// untouched. Every capacity passed here is at most kFolderCapacity, which is the buffer's size.
bool readText(const char* name, unsigned capacity, std::string* value) {
    char buffer[kFolderCapacity] = "";
    unsigned size = capacity;
    if (!read_registry_string(HKEY_CURRENT_USER, kPreferenceKey, name, buffer, &size)) return false;
    *value = buffer;
    return true;
}

bool readNumber(const char* name, int* value) {
    return read_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, name, value) == 1;
}

// True only when the folder exists afterwards and this process can write to it and enter it.
// Errors from create_directories are ignored and folded into that check.
bool makeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return isDirectory(folder.c_str()) && access(folder.c_str(), W_OK | X_OK) == 0;
}

// Example with bounds 256 to 3840: 255 - 256 wraps to 4294967295, which is above 3584, so the
// result is false. 3840 gives 3584 and passes.
bool inRange(int value, int low, int high) {
    // Compared as unsigned after taking the low bound off, so negative
    // values fail too.
    return static_cast<unsigned>(value - low) <= static_cast<unsigned>(high - low);
}

void readFolders(const std::string& desktopFolder) {
    for (const FolderPreference& preference : kFolders) {
        std::string folder;
        // A stored folder is used only if it still exists. Otherwise the video folder gets
        // defaultVideoFolder() and every other folder gets the desktop.
        if (readText(preference.name, kFolderCapacity, &folder) && isDirectory(folder.c_str())) {
            *preference.folder = folder;
            continue;
        }
        *preference.folder =
            preference.folder == &lastVideoFolder ? defaultVideoFolder() : desktopFolder;
    }
    // Reached only when the chosen video folder is not a directory yet. makeFolder's result is not
    // checked.
    if (!isDirectory(lastVideoFolder.c_str())) makeFolder(lastVideoFolder);
}

void writeFolder(const FolderPreference& preference) {
    const std::string& folder = *preference.folder;
    // The length includes the terminating NUL.
    write_registry_string(HKEY_CURRENT_USER, kPreferenceKey, preference.name, folder.c_str(),
                          static_cast<unsigned>(folder.size() + 1));
}

void readUserId() {
    std::string id;
    // A failed read leaves an empty id, and snprintf cuts the text to fit userId.
    if (!readText("usid", kUserIdCapacity, &id)) id.clear();
    std::snprintf(userId, sizeof userId, "%s", id.c_str());
}

void readChoices() {
    for (const ChoicePreference& preference : kChoices) {
        // A missing or unreadable choice is written back as 0 so that later runs find it.
        if (!readNumber(preference.name, preference.value))
            write_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, preference.name, 0);
    }
}

void readMargins() {
    for (const MarginPreference& preference : kMargins) {
        int stored = 0;
        // A margin with no stored value keeps whatever captionMargins already holds.
        if (readNumber(preference.name, &stored))
            captionMargins.*preference.margin = marginFromStored(stored, preference.fallback);
    }
}

void readDefaultSize() {
    int width = kFallbackSize;
    int height = kFallbackSize;
    readNumber("mp4_default_width", &width);
    // Only the height's success is passed on. A missing height makes checkDefaultVideoSize check
    // the width alone.
    bool hasHeight = readNumber("mp4_default_height", &height);
    checkDefaultVideoSize(width, height, hasHeight, &defaultVideoWidth, &defaultVideoHeight);
}

} // namespace

std::string defaultVideoFolder() {
    // The program folder is tried first. If it cannot be created or written, the private data
    // folder is used instead.
    std::string folder = programFolder + "/我的主图视频";
    if (makeFolder(folder)) return folder;
    return privateDataFolder("我的主图视频");
}

void readPreferences(const std::string& desktopFolder) {
    readFolders(desktopFolder);
    readUserId();
    readChoices();
    readMargins();
    readDefaultSize();
}

float marginFromStored(int stored, float fallback) {
    // Example: 1500 gives 0.150001. 5000 gives 0.500001, which is at least 0.5, so the fallback is
    // used. Any negative value also gives the fallback.
    float fraction = static_cast<float>(stored / 10000.0 + 0.000001);
    return fraction <= 0 || fraction >= 0.5f ? fallback : fraction;
}

void checkDefaultVideoSize(int width, int height, bool hasHeight, int* outWidth, int* outHeight) {
    if (!hasHeight) height = kFallbackSize;
    // Example: 1080 with no height gives 1080 x 800. 1081 x 1080 fails on the odd width and gives
    // 800 x 800. Both sides are always kept or replaced together.
    bool valid = inRange(width, 256, 3840) && width % 2 == 0;
    if (hasHeight) valid = valid && inRange(height, 256, 2160) && height % 2 == 0;
    *outWidth = valid ? width : kFallbackSize;
    *outHeight = valid ? height : kFallbackSize;
}

void writeDialogFolders() {
    for (const FolderPreference& preference : kFolders) writeFolder(preference);
}

void writeVideoFolder() {
    for (const FolderPreference& preference : kFolders)
        if (preference.folder == &lastVideoFolder) writeFolder(preference);
}

void writeDefaultVideoSize(int width, int height) {
    // Both sides are written unchecked; checkDefaultVideoSize validates them on the next read.
    write_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, "mp4_default_width", width);
    write_registry_dword(HKEY_CURRENT_USER, kPreferenceKey, "mp4_default_height", height);
}
