#pragma once
// The rows of the store as bytes, the form they cross between the game and the page's IndexedDB
// code (web/store.js reads and writes the same form). One row after another:
//   u8 type (0 int, 1 float, 2 text), u32 name length, the name's bytes,
//   then an int32, a float's 32 bits, or a u32 length and the text's bytes;
// numbers little-endian. Names and texts are bytes, kept exactly.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace cp::browser {

struct DecodedRows {
    PrefRows rows;
    /// False when the bytes ended inside a row or held an unknown type; the rows before it are kept.
    bool whole = true;
};

namespace detail {

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutBytes(std::vector<uint8_t>& out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : b_(b) {}
    bool done() const { return at_ == b_.size(); }
    bool U8(uint8_t& v) {
        if (b_.size() - at_ < 1) return false;
        v = b_[at_++];
        return true;
    }
    bool U32(uint32_t& v) {
        if (b_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b_[at_++]) << (8 * i);
        return true;
    }
    bool Bytes(std::string& s) {
        uint32_t n = 0;
        if (!U32(n) || b_.size() - at_ < n) return false;
        s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
        at_ += n;
        return true;
    }

private:
    std::span<const uint8_t> b_;
    size_t at_ = 0;
};

}  // namespace detail

inline std::vector<uint8_t> EncodeRows(const PrefRows& rows) {
    std::vector<uint8_t> out;
    for (const auto& [name, v] : rows) {
        out.push_back(static_cast<uint8_t>(v.type));
        detail::PutBytes(out, name);
        switch (v.type) {
            case PrefType::Int: detail::PutU32(out, static_cast<uint32_t>(v.i)); break;
            case PrefType::Float: {
                uint32_t bits = 0;
                std::memcpy(&bits, &v.f, sizeof bits);
                detail::PutU32(out, bits);
                break;
            }
            case PrefType::Text: detail::PutBytes(out, v.s); break;
        }
    }
    return out;
}

inline DecodedRows DecodeRows(std::span<const uint8_t> bytes) {
    DecodedRows d;
    detail::Reader r(bytes);
    while (!r.done()) {
        uint8_t type = 0;
        std::string name;
        PrefValue v;
        uint32_t n = 0;
        bool ok = r.U8(type) && type <= static_cast<uint8_t>(PrefType::Text) && r.Bytes(name);
        if (ok) {
            v.type = static_cast<PrefType>(type);
            switch (v.type) {
                case PrefType::Int:
                    ok = r.U32(n);
                    v.i = static_cast<int32_t>(n);
                    break;
                case PrefType::Float:
                    ok = r.U32(n);
                    std::memcpy(&v.f, &n, sizeof n);
                    break;
                case PrefType::Text: ok = r.Bytes(v.s); break;
            }
        }
        if (!ok) {
            d.whole = false;
            break;
        }
        d.rows.emplace_back(std::move(name), std::move(v));
    }
    return d;
}

}  // namespace cp::browser
