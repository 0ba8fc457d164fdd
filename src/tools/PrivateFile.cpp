/*
 * Replaces a file in one step: the bytes go to a temporary file, which is synced, closed and then
 * renamed over the target. Targets that are not regular files are written directly. Failures
 * travel as texts made from errno, so each is fetched before another system call can change it.
 */
#include "tools/PrivateFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so `done` marks where the next one goes on; a
        // call interrupted by a signal is simply repeated.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

std::string Reason() {
    return std::strerror(errno);
}

std::string WriteInPlace(const std::string& path, const std::string& bytes) {
    // Without O_CREAT this opens only what exists already.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return Reason();
    }
    const bool ok = WriteAll(fd, bytes);
    const std::string reason = ok ? "" : Reason();
    ::close(fd);
    return reason;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    // "out.reg" gives ".", "/out.reg" gives "/", and "/a/out.reg" gives "/a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string WritePrivateFile(const std::string& path, const std::string& bytes) {
    std::string target = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            return WriteInPlace(path, bytes);
        }
        // Renaming over a symbolic link would replace the link itself, so the file behind it
        // becomes the target.
        if (char* real = ::realpath(path.c_str(), nullptr); real != nullptr) {
            target = real;
            std::free(real);
        }
    }
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return Reason();
    }
    // mkstemp's mode is still cut by the umask; the export must be 0600 exactly.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string reason = ok ? "" : Reason();
    // Closing can still report a failed write. It counts only if nothing failed before, so the
    // first reason is the one returned.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = Reason();
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = Reason();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return reason;
    }
    SyncFolderOf(target);
    return "";
}
