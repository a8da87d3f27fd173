#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace carpark {

/// The whole command line: `carpark [options] [command args]`. Returns the exit code:
/// 0 done, 1 a failed script step or a value that could not be kept, 2 a bad line or value.
int RunApp(const std::vector<std::string>& args);
/// The same, writing to the given streams (tests). The window front end and the engine log still
/// write to the process's own stderr.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace carpark
