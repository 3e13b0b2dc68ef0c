#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zibbly {

/// The executable of this name on $PATH, or nullopt. A name with a slash is
/// taken as a path and only checked.
std::optional<std::filesystem::path> findProgram(const std::string& name);

/// Starts `program` with these arguments, each passed as it is: no shell is
/// involved, so nothing in them is interpreted. The program runs on its own
/// (it is not a child that must be reaped, and the game never waits for it);
/// standard input and output are /dev/null. True when it was started; false
/// with `error` set when it could not be (fork failed, not executable).
bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& args,
                   std::string* error = nullptr);

}  // namespace zibbly
