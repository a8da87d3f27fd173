/*
 * Reads 'key = value' settings from a file in the data folder into a Config, over a table of
 * defaults. Load fetches the text and hands it to Parse, which puts in the defaults first and then
 * lets the lines override them. A bad line is skipped and becomes a problem for Load to log.
 * WriteDefaultsIfMissing creates the file from such a table, while Flag and Value read settings
 * back.
 */
#include "platform/services/GameConfig.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RegularFile.h"

namespace cp {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool ValidKey(std::string_view k) {
    if (k.empty() || k.size() > 128) return false;
    for (char c : k) {
        // The cast is needed because isalnum is undefined for negative values, which bytes above
        // 0x7f have where char is signed.
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '.' || c == '_' || c == '-')) return false;
    }
    return true;
}

// A tab counts as a control character, so one inside a value refuses the line; Parse has already
// trimmed those around it.
bool HasControl(std::string_view v) {
    for (char c : v) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The first match wins. An unknown key gives an empty view, the same as a default that is empty.
std::string_view ConfigDefaultOf(ConfigDefaults defaults, std::string_view key) {
    for (const auto& d : defaults)
        if (d.key == key) return d.value;
    return {};
}

ConfigLoadResult GameConfig::Parse(std::string_view text, Config& into, ConfigDefaults defaults, std::string_view source) {
    ConfigLoadResult result;
    // Only keys that read as empty take a default, so a value set before the call stays unless a
    // line names its key.
    for (const auto& d : defaults)
        if (into.Get(d.key).empty()) into.Set(d.key, d.value);
    int lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        // On a last line without a newline nl is npos, so substr takes all that is left and the
        // next statement empties text, ending the loop.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view t = Trim(line);
        if (t.empty() || t.front() == '#') continue;
        auto where = std::string(source) + ":" + std::to_string(lineNo) + ": ";
        // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c".
        size_t eq = t.find('=');
        if (eq == std::string_view::npos) {
            result.problems.push_back(where + "expected 'key = value'; line skipped");
            continue;
        }
        std::string_view key = Trim(t.substr(0, eq));
        std::string_view value = Trim(t.substr(eq + 1));
        if (!ValidKey(key)) {
            result.problems.push_back(where + "bad key (letters, digits, '.', '_' and '-' only); line skipped");
            continue;
        }
        if (HasControl(value)) {
            result.problems.push_back(where + "value of '" + std::string(key) + "' holds control characters; line skipped");
            continue;
        }
        // An empty value gets this far too: "key =" sets the key to nothing over its default.
        into.Set(key, value);
    }
    return result;
}

ConfigLoadResult GameConfig::Load(const std::string& dataDir, Config& into, Log& log, ConfigDefaults defaults) {
    // With empty text Parse only fills in the defaults.
    if (dataDir.empty()) return Parse({}, into, defaults);
    std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
    // A config file is a few lines; anything huge is not ours.
    constexpr size_t kMaxBytes = 64 * 1024;
    const FileText file = ReadRegularFile(path, kMaxBytes);
    if (file.status == FileText::Status::Missing) return Parse({}, into, defaults);
    ConfigLoadResult result;
    if (!file.ok()) {
        result = Parse({}, into, defaults);
        result.problems.push_back(path.string() + ": " + file.error + "; ignored, defaults used");
    } else {
        result = Parse(file.text, into, defaults, path.string());
    }
    // Reached for a file that could not be read as well, so this does not mean its values were
    // used.
    result.fileFound = true;
    for (const auto& p : result.problems) log.Warning("config: " + p);
    return result;
}

bool GameConfig::WriteDefaultsIfMissing(const std::string& dataDir, Log& log, ConfigDefaults defaults) {
    if (dataDir.empty()) return false;
    std::error_code ec;
    std::filesystem::path dir(dataDir);
    std::filesystem::path path = dir / kFileName;
    if (std::filesystem::exists(path, ec)) return false;
    std::filesystem::create_directories(dir, ec);
    // Written under a temporary name in the same folder, so a failed write never leaves half a
    // file under the real name.
    std::filesystem::path tmp = dir / (std::string(kFileName) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            log.Warning("config: cannot write " + tmp.string());
            return false;
        }
        out << "# carpark settings: one 'key = value' a line.\n";
        for (const auto& d : defaults) out << d.key << " = " << d.value << "\n";
        // Flushing brings out write errors while the stream can still be tested, before the
        // rename.
        out.flush();
        if (!out) {
            log.Warning("config: cannot write " + tmp.string());
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        log.Warning("config: cannot create " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Case and outer spaces do not matter, so " Yes " is true; an empty or unlisted word such as
// "maybe" gives the fallback.
bool GameConfig::Flag(const Config& config, std::string_view key, bool fallback) {
    std::string v = Lower(Trim(config.Get(key)));
    if (v == "true" || v == "1" || v == "on" || v == "yes") return true;
    if (v == "false" || v == "0" || v == "off" || v == "no") return false;
    return fallback;
}

// An empty setting counts as unset and takes the table's default.
std::string GameConfig::Value(const Config& config, std::string_view key, ConfigDefaults defaults) {
    std::string v = config.Get(key);
    if (v.empty()) return std::string(ConfigDefaultOf(defaults, key));
    return v;
}

}  // namespace cp
