// A page starts no programs: there is no PATH to search and nothing to run
// (links open through SDL_OpenURL, a new tab in the browser).
#include "platform/notify/DetachedProcess.hpp"

namespace zibbly {

std::optional<std::filesystem::path> findProgram(const std::string&) { return std::nullopt; }

bool spawnDetached(const std::filesystem::path&, const std::vector<std::string>&, std::string* error) {
  if (error) *error = "a browser page cannot start programs";
  return false;
}

}  // namespace zibbly
