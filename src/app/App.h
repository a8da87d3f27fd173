#pragma once
#include <string>
#include <vector>

namespace carpark {

/// The whole command line: `carpark [options] [command args]`. Returns the exit code.
int RunApp(const std::vector<std::string>& args);

}  // namespace carpark
