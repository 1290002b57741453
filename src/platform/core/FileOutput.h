#pragma once
// Output that either arrives whole or fails loudly. A file is written beside its target under a
// name of this process, flushed to disk and renamed over the target, so a full disk or a kill
// leaves the old file (or none), never a truncated one. A target that is not a regular file (a
// terminal, a pipe, /dev/null) cannot be replaced by a rename and is written in place, checked.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// False with `error` ("cannot write shot.png: No space left on device") when any step failed;
// the temporary is then removed.
bool write_file_whole(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Writes and flushes an already open stream (stdout); false with `error` when any byte did not
// get through.
bool write_stream_whole(std::FILE* stream, std::string_view bytes, std::string& error);

// "<file>.tmp-<pid>": a temporary that no other process writes at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& file);

}  // namespace qv
