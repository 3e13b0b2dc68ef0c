#include "platform/app/PageShare.hpp"

namespace zibbly::pageshare {

// A native game has no page whose address could be passed on: its ghosts
// travel as files (--save-ghost, --ghost).
bool available() { return false; }
Shared shareQuery(const std::string&, const std::string&) { return Shared::No; }

}  // namespace zibbly::pageshare
