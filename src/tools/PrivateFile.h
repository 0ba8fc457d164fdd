#pragma once
// Writing a file that holds the user's data (a store export): readable by the
// user alone, like the store itself.

#include <string>

// Writes `bytes` to `path` with mode 0600, whatever the umask. A new file is
// written beside the target and then renamed over it, so the target is either
// the old file or the whole new one, never a half-written mix; a symbolic link
// keeps pointing where it did. Something that is not a regular file (a pipe,
// /dev/stdout) is written in place. Returns the reason of a failure, or "".
std::string WritePrivateFile(const std::string& path, const std::string& bytes);
