#include "production/pending_video.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "net/format_text.h"
#include "platform/atomic_file.h"

namespace {

// Ends every temporary's name, so the sweep knows the video's own.
constexpr char kVideoExtension[] = ".mp4";

// What stands at the chosen name and cannot be replaced by a video: a
// folder (EISDIR) or any other file that is not regular (EEXIST); 0 for a
// regular file, a link (replaced, not followed) or nothing.
int unfitTarget(const std::string& path) {
    struct stat info {};
    if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? 0 : EEXIST;
}

// The permission bits the video takes at path: those of the regular file it
// replaces, else (nothing there, or a link) newMode.
mode_t finishedMode(const std::string& path, mode_t newMode) {
    struct stat info {};
    if (::fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return newMode;
    return info.st_mode & 0777;
}

} // namespace

std::unique_ptr<PendingVideo> PendingVideo::make(const std::string& path, int* error) {
    // Found now, not when the finished video fails to take the name.
    if ((*error = unfitTarget(path)) != 0) return nullptr;
    // Made with 0666 less the umask, the mode a new name takes, then closed
    // to others while it is made: the file it replaces may be private. The
    // owner keeps writing, so the encoder can open it again.
    std::string temporary;
    int fd = createTemporaryBeside(path, kVideoExtension, 0666, &temporary);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    std::unique_ptr<PendingVideo> video(new PendingVideo(path, std::move(temporary), fd));
    struct stat made {};
    if (::fstat(fd, &made) != 0 || ::fchmod(fd, made.st_mode & 0600) != 0) {
        *error = errno;
        return nullptr;
    }
    video->newMode_ = made.st_mode & 0777;
    return video;
}

PendingVideo::PendingVideo(std::string path, std::string temporary, int fd)
    : path_(std::move(path)), temporary_(std::move(temporary)), file_(fd) {}

PendingVideo::~PendingVideo() { discard(); }

bool PendingVideo::keep(int* error) {
    if (file_.get() < 0) {
        *error = ENOENT;
        return false;
    }
    if (!nameHoldsVideo(error)) {
        file_.reset();
        return false;
    }
    // A rename that lands before the data would leave an empty video after
    // a power cut. The mode is set only now: a read-only one would have
    // kept the encoder from opening the file.
    if (::fsync(file_.get()) == 0 && ::fchmod(file_.get(), finishedMode(path_, newMode_)) == 0 &&
        ::rename(temporary_.c_str(), path_.c_str()) == 0) {
        file_.reset();
        return true;
    }
    *error = errno;
    discard();
    return false;
}

void PendingVideo::discard() {
    if (file_.get() < 0) return;
    int ignored = 0;
    if (nameHoldsVideo(&ignored)) ::unlink(temporary_.c_str());
    file_.reset();
}

bool PendingVideo::nameHoldsVideo(int* error) const {
    struct stat held {}, named {};
    if (::fstat(file_.get(), &held) != 0) {
        *error = errno;
        return false;
    }
    if (::fstatat(AT_FDCWD, temporary_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return false;
    }
    if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
        *error = EEXIST;
        return false;
    }
    return true;
}

std::string videoNotSavedText(const std::string& path, int error) {
    return formatText("无法保存视频文件：\n\n%s\n%s\n\n请将视频保存到您有写入权限的文件夹。", path.c_str(),
                      std::strerror(error));
}

void removeStaleVideoTemporaries(const std::string& folder) {
    // A name too long for the folder keeps only part of the video's name in
    // its temporary's, so any target name counts.
    removeStaleAtomicTemporaries(folder, {"*"}, kVideoExtension);
}
