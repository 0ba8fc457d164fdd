#include "store/StoreInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace {

// As the kernel allows when following links.
constexpr int kMaxLinkHops = 40;

} // namespace

std::string ResolvedStorePath(const std::string& storePath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(storePath, error);
    if (error) {
        path = storePath;
    }
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        fs::path folder = fs::weakly_canonical(path.parent_path(), error);
        if (error) {
            folder = path.parent_path().lexically_normal();
        }
        const fs::path file = folder / path.filename();
        // The store file itself may be a link (even a dangling one SQLite would create through).
        if (!fs::is_symlink(file, error)) {
            return file.string();
        }
        const fs::path target = fs::read_symlink(file, error);
        if (error) {
            return file.string();
        }
        path = target.is_absolute() ? target : folder / target;
    }
    return path.lexically_normal().string();
}

std::string StoreInstanceFolder(const std::string& storePath) {
    return ResolvedStorePath(storePath) + ".instance";
}

bool IsStoreInUse(const std::string& storePath) {
    const std::string lock = StoreInstanceFolder(storePath) + "/" + kStoreLockName;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false; // no program ever ran on it, or its folder went
    }
    // A shared lock is refused only while the program holds its exclusive one.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
