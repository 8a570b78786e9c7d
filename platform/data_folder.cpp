#include "platform/data_folder.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private_folder.h"
#include "platform/xdg_dirs.h"

namespace {

// Whether no other account can rename or replace what lies in folder: it
// is the user's or root's (any other owner can always change it), and
// nobody else may write in it unless the sticky bit keeps each name its
// owner's, as in /tmp. Write by the user's own private group (the group
// numbered as the user, made so by a umask of 002) is the user's.
bool othersCannotChangeNamesIn(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    const uid_t user = geteuid();
    if (info.st_uid != user && info.st_uid != 0) return false;
    if (info.st_mode & S_ISVTX) return true;
    const bool ownGroup = info.st_uid == user && info.st_gid == getegid() && getegid() == user;
    return (info.st_mode & S_IWOTH) == 0 && ((info.st_mode & S_IWGRP) == 0 || ownGroup);
}

} // namespace

std::string privateDataFolder(const std::string& subfolder) {
    const std::string dataHome = xdgDataHome();
    std::error_code ignored;
    std::filesystem::create_directories(dataHome, ignored);
    // Whoever may write in the data home could rename the program's folder
    // away and put a link in its place after the check below.
    if (!othersCannotChangeNamesIn(dataHome)) return {};
    // Once the program's folder is checked, nobody else can change what
    // lies in it: the subfolder needs no more than its own check.
    std::string folder = dataHome + "/Tevrako";
    if (!ensureWritablePrivateFolder(folder)) return {};
    if (subfolder.empty()) return folder;
    folder += "/" + subfolder;
    return ensureWritablePrivateFolder(folder) ? folder : std::string();
}
