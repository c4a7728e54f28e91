// The cache's own directories and what the runner reads into them.
//
// The cache may sit where others can write (a shared --cache-dir, ./.quarn without HOME), so
// the runner uses only directories it can trust: real directories, not symbolic links, owned
// by the user, and created private (0700) whatever the umask. Files it copies in are read only
// when they are regular files of bounded size, so a go.mod that is a device, a pipe or a link
// to one cannot fill the disk or hang the run.
#pragma once

#include <filesystem>
#include <string>

#include "errors/errors.hpp"

namespace quarn::tools::detail {

// The size limit of a go.mod the runner reads: that of a configuration file.
inline constexpr std::size_t maxModuleFileSize = 16 << 20;
// The size limit of a go.sum: a checksum line for every version of every module ever required.
inline constexpr std::size_t maxSumFileSize = 256 << 20;

// Makes `dir` and its missing parents (mode 0700), then checks `dir` itself: "refusing cache
// directory DIR: a symbolic link" or "...: owned by another user". A component that is not a
// directory fails with "mkdir PATH: Not a directory".
[[nodiscard]] errors::Error makePrivateDirectory(const std::filesystem::path& dir);

// The content of the regular file `path` (symbolic links followed), which must not exceed
// `limit` bytes: "PATH: not a regular file", "PATH: larger than N bytes". Never blocks on a
// pipe and never reads more than `limit` + 1 bytes.
[[nodiscard]] errors::Result<std::string> readRegularFile(const std::string& path,
                                                          std::size_t limit);

}  // namespace quarn::tools::detail
