/*
 * Puts the autostart entry on disk with POSIX calls and works out the folder, program path and
 * first-start flag for this user. A write runs through MakeFolders, a temporary file, WriteAll,
 * fsync and rename, and the first errno met is the one returned. Failures come back as return
 * values, for the caller to report.
 */
#include "presenter/AutostartFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kDeletedSuffix[] = " (deleted)";
constexpr char kProgramName[] = "dayledger";

// Creates `folder` and the folders above it that are missing.
int MakeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    const size_t slash = folder.find_last_of('/');
    // Parents come first: if /home/u exists but .config does not, asking for
    // /home/u/.config/autostart creates .config and then autostart. The test for slash > 0 ends
    // the recursion below the root.
    if (slash != std::string::npos && slash > 0) {
        if (const int error = MakeFolders(folder.substr(0, slash))) {
            return error;
        }
    }
    // EEXIST is accepted because another process may create the folder between the stat and this
    // call.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return errno;
    }
    return 0;
}

// write may take fewer bytes than offered, so the loop goes on from `done` until all are out; a
// call interrupted by a signal is repeated.
int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}

} // namespace

std::optional<std::string> AutostartFiles::Read(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return text;
}

int AutostartFiles::WriteWhole(const std::string& path, const std::string& bytes) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (const int error = MakeFolders(folder)) {
        return error;
    }
    // A temporary file beside the entry, renamed over it once complete: the
    // session never reads half an entry.
    std::string temporary = folder + "/.dayledger.desktop.XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return errno;
    }
    int error = ::fchmod(fd, 0644) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the entry's name on
    // an empty file.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    return error;
}

int AutostartFiles::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return errno;
    }
    return 0;
}

std::string UserAutostartFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    return AutostartFolder(std::getenv("XDG_CONFIG_HOME"), home);
}

std::string AutostartProgram(const std::string& runningProgram) {
    std::string program = runningProgram;
    // The program file was replaced while it ran (a package upgrade): the
    // new file has the old name.
    const std::string suffix = kDeletedSuffix;
    // "/usr/bin/dayledger (deleted)" becomes "/usr/bin/dayledger"; a string that is nothing but
    // the suffix stays uncut and falls to the bare name below.
    if (program.size() > suffix.size() &&
        program.compare(program.size() - suffix.size(), suffix.size(), suffix) == 0) {
        program.resize(program.size() - suffix.size());
    }
    return program.empty() || program[0] != '/' ? std::string(kProgramName) : program;
}

bool IsFirstStart(const std::string& storePath) {
    struct stat info {};
    // lstat does not follow a link, so a dangling one still counts as a store, and an error other
    // than ENOENT is not taken for a first start.
    return ::lstat(storePath.c_str(), &info) != 0 && errno == ENOENT;
}
