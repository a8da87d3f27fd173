#pragma once
#include <string>
#include <vector>

namespace cp {

/// Writes RGBA rows (top row first) as a PNG. False and `error` when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string& error);

}  // namespace cp
