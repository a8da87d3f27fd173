/*
 * Hashes, draws random bytes, and checks and combines hex strings. Digests and random bytes both
 * leave through ToHex, so they pass IsLowerHex at twice their byte count. XorHex reads its digits
 * through Nibble, which checks nothing, so its inputs should have passed IsLowerHex first.
 */
#include "Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace scores {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string ToHex(const unsigned char* p, size_t n) {
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[p[i] >> 4];
        out[2 * i + 1] = kHex[p[i] & 15];
    }
    return out;
}

int Nibble(char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; }

}  // namespace

std::string Sha256Hex(std::string_view data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return ToHex(md, len);
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) throw std::runtime_error("no secure random bytes");
    return ToHex(buf.data(), buf.size());
}

bool IsLowerHex(std::string_view s, size_t digits) {
    if (s.size() != digits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string XorHex(std::string_view a, std::string_view b) {
    std::string out(a.size(), '0');
    // A hex digit is four bits, so digits combine one by one with no carry: c and 5 are 12 ^ 5,
    // which is 9.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) out[i] = kHex[Nibble(a[i]) ^ Nibble(b[i])];
    return out;
}

}  // namespace scores
