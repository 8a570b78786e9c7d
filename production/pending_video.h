// The video a generation makes is written under a temporary name beside
// the path the user chose (hidden, with the program's marker, see
// platform/atomic_file.h) and takes the chosen name only once the encoder
// has ended well. A stopped, failed or killed generation so never leaves a
// cut-short video under a finished one's name, and a file that was there
// stays until a whole new video replaces it.
//
// The chosen folder may be one other accounts can write, where any name can
// be replaced at any moment: the temporary is held open from its creation,
// the encoder writes it through that descriptor, and its name is used only
// to rename or remove the very file held, never to open one.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

#include "platform/file_descriptor.h"

class PendingVideo {
public:
    // Makes the empty temporary beside path and holds it open, readable and
    // writable by this user alone until it is kept. Null when
    // path names a folder or another file that is not regular (a link there
    // is replaced, not followed), or when the temporary cannot be made;
    // error then holds the errno value (EISDIR for a folder, EEXIST for the
    // other files).
    static std::unique_ptr<PendingVideo> make(const std::string& path, int* error);
    // Removes the temporary unless the video was kept.
    ~PendingVideo();
    PendingVideo(const PendingVideo&) = delete;
    PendingVideo& operator=(const PendingVideo&) = delete;

    const std::string& path() const { return path_; }  // the chosen name
    // The temporary, open for writing, which the encoder writes; -1 once
    // kept or discarded.
    int descriptor() const { return file_.get(); }

    // Flushes the finished video to disk, gives it the permission bits of
    // the regular file it replaces (a new name keeps 0666 less the umask)
    // and gives it the chosen name. False when that fails, error holding the
    // errno value, and the temporary is removed. When the temporary's name
    // no longer holds the file written (ENOENT: gone, EEXIST: another file
    // there) it is false too, and no name is touched.
    bool keep(int* error);
    // Removes the temporary, when its name still holds the file written:
    // the video is not finished.
    void discard();

private:
    PendingVideo(std::string path, std::string temporary, int fd);
    // Whether the temporary's name is still that of the file held; else
    // error says what is there instead.
    bool nameHoldsVideo(int* error) const;

    std::string path_;
    std::string temporary_;
    FileDescriptor file_;  // none once kept or discarded
    mode_t newMode_ = 0;   // the video's under a name that was free
};

// The message for a video that cannot be written under path.
std::string videoNotSavedText(const std::string& path, int error);

// Removes the temporaries of generations killed before their end from the
// video folder: only the program's own names, when they are this user's
// regular files and older than any run (links are never followed).
void removeStaleVideoTemporaries(const std::string& folder);
