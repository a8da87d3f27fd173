#pragma once
// Hashing and randomness for player tokens (OpenSSL's SHA-256 and random generator).
#include <string>
#include <string_view>

namespace scores {

/// SHA-256 of `data`, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view data);
/// `bytes` bytes from the system's secure random generator, as lower-case hex. Throws on failure.
std::string RandomHex(size_t bytes);
/// True for exactly `digits` lower-case hex digits.
bool IsLowerHex(std::string_view s, size_t digits);
/// a XOR b, both hex of the same length, as hex.
std::string XorHex(std::string_view a, std::string_view b);

}  // namespace scores
