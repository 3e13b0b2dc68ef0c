#pragma once
#include "support/ScratchDir.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zibbly::prefs_test {

using ScratchDir = zibbly::test::ScratchDir;

}  // namespace zibbly::prefs_test
