/*
 * Starts programs through posix_spawn, with their standard streams, working folder and extra
 * descriptors set up as spawn file actions, and later polls, waits for or kills them by process
 * id. SpawnRecords holds the action and attribute records for one start and frees them when it
 * goes out of scope. startChildProcess fills it with streams, folder and inherited descriptors in
 * that order, then spawns. The waiting calls retry when a signal interrupts them, and only
 * waitChildProcess reaps.
 */
#include "platform/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// The child gets this program's own environment.
extern char** environ;

namespace {

// Owns the spawn records.
struct SpawnRecords {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnRecords() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnRecords() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnRecords(const SpawnRecords&) = delete;
    SpawnRecords& operator=(const SpawnRecords&) = delete;

    // A negative fd opens /dev/null at target with nullFlags; any other is duplicated onto target.
    void stream(int fd, int target, int nullFlags) {
        if (fd < 0) posix_spawn_file_actions_addopen(&actions, target, "/dev/null", nullFlags, 0);
        else posix_spawn_file_actions_adddup2(&actions, fd, target);
    }

    // fds[i] becomes the child's 3 + i, and every descriptor after them is
    // closed. Each goes first to a number above all of them and then to its
    // place: moved straight there, one could overwrite another not yet moved
    // (the child's 3 being a source too). 0, or the error number.
    int inherit(const std::vector<int>& fds) {
        const int first = 3;
        const int count = static_cast<int>(fds.size());
        // Example: fds {4, 3} give spare = 5; 4 goes to 5 and 3 to 6, then 5 to 3 and 6 to 4.
        int spare = first + count;
        for (int fd : fds) {
            if (fd < 0) return EBADF;
            spare = std::max(spare, fd + 1);
        }
        for (int i = 0; i < count; ++i)
            if (int result = posix_spawn_file_actions_adddup2(&actions, fds[i], spare + i)) return result;
        for (int i = 0; i < count; ++i)
            if (int result = posix_spawn_file_actions_adddup2(&actions, spare + i, first + i)) return result;
        // This also closes the spare copies, since spare is never below first + count.
        return posix_spawn_file_actions_addclosefrom_np(&actions, first + count);
    }
};

// Example: a child ended by SIGKILL (9) gives 137.
int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int startChildProcess(const std::vector<std::string>& argv, const ChildProcessSetup& setup,
                      int* error) {
    int ignored = 0;
    // A local takes the error when the caller passes none, so every path below may write *error.
    if (!error) error = &ignored;
    if (argv.empty() || argv[0].empty()) {
        *error = ENOENT;
        return -1;
    }
    std::vector<char*> args;
    // The cast only meets posix_spawn's char* parameter; the strings outlive the spawn.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    SpawnRecords records;
    records.stream(setup.stdinFd, 0, O_RDONLY);
    records.stream(setup.stdoutFd, 1, O_WRONLY);
    records.stream(setup.stderrFd, 2, O_WRONLY);
    if (!setup.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&records.actions, setup.workingFolder.c_str());
    if (int result = records.inherit(setup.inheritedFds)) {
        *error = result;
        return -1;
    }
    // The program ignores SIGPIPE; the child must not inherit that.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&records.attributes, &defaults);
    // Without this flag the default set above is not applied.
    posix_spawnattr_setflags(&records.attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int result = (setup.searchPath ? posix_spawnp : posix_spawn)(
        &pid, args[0], &records.actions, &records.attributes, args.data(), environ);
    if (result != 0) {
        *error = result;
        return -1;
    }
    *error = 0;
    return pid;
}

bool childProcessRunning(int pid) {
    siginfo_t info{};
    int result;
    // WNOWAIT leaves the child waitable, so waitChildProcess can still reap it and get its status.
    while ((result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT)) == -1 &&
           errno == EINTR) {
    }
    // No state change yet leaves si_pid at 0.
    return result == 0 && info.si_pid == 0;
}

int waitChildProcess(int pid) {
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
    }
    // A pid that is not an unreaped child of this process makes waitpid fail, giving -1.
    return done == pid ? exitCodeOf(status) : -1;
}

void killChildProcess(int pid) {
    // Zero or a negative pid would signal a process group, so only positive ids are signalled.
    if (pid > 0) kill(pid, SIGKILL);
}
