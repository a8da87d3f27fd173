// Standard headers nearly every file of the game includes, compiled once per target. Only the
// standard library's: a project header here would make every file rebuild when it is touched.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
