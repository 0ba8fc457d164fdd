#include "report/ReportFile.h"

#include "model/TextCodec.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSeparator = '/';

bool IsRefusedInFileName(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind(kSeparator);
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A hidden name of fixed length, so a long report name cannot push it past the
// file system's limit; O_EXCL keeps two writers apart.
int CreateTemporaryFile(const std::string& folder, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = GetReportPath(folder, ".dayledger-report-" + std::to_string(getpid()) + "-" +
                                                  std::to_string(counter++) + ".tmp");
        // 0666 less the umask: the same rights a plainly created report would get.
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string GetReportFileName(const std::string& workerName, TimeValue start, TimeValue end) {
    std::string name = workerName;
    for (char& c : name) {
        if (IsRefusedInFileName(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name + " " + GetSortableDateText(start) + " - " + GetSortableDateText(end) + ".txt";
}

std::string GetReportPath(const std::string& folder, const std::string& fileName) {
    if (!folder.empty() && folder.back() == kSeparator) {
        return folder + fileName;
    }
    return folder + kSeparator + fileName;
}

std::string GetSummaryReportPath(const std::string& folder, const std::string& fileName) {
    return GetReportPath(folder, "_" + fileName);
}

std::string EncodeReportText(const std::string& text) {
    std::string withoutNulls = text;
    std::erase(withoutNulls, '\0');
    return Utf8ToWindows1251(withoutNulls);
}

ReportWriteStatus WriteReportFile(const std::string& path, const std::string& bytes) {
    // A report someone made read-only is refused, as creating it over the old one would be.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        return ReportWriteStatus::kCreateFailed;
    }
    const std::string folder = FolderOf(path);
    std::string temporaryPath;
    const int fd = CreateTemporaryFile(folder, temporaryPath);
    if (fd < 0) {
        return ReportWriteStatus::kCreateFailed;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporaryPath.c_str());
        return ReportWriteStatus::kWriteFailed;
    }
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        ::unlink(temporaryPath.c_str());
        return ReportWriteStatus::kCreateFailed;
    }
    // The folder is not flushed: after a crash the name shows the old file or the
    // new one, both complete, and one flush per file is what a report may cost.
    return ReportWriteStatus::kWritten;
}
