#pragma once
#include <iosfwd>

#include "app/AppOptions.hpp"

namespace zibbly {

/// Parses the command line into `options`. Returns -1 to go on, or an exit
/// status to stop with (0 after --help or --version, 2 for a usage error).
int parseCommandLine(int argc, char** argv, AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zibbly
