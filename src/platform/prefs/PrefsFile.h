#pragma once
// Opening the durable store: the data directory, the SQLite file, and what happens when either
// cannot be used.
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/prefs/Prefs.h"

namespace cp {

class Log;

/// `$XDG_DATA_HOME/carpark`, else `~/.local/share/carpark` (a relative XDG_DATA_HOME is ignored);
/// empty when no home directory is known.
std::filesystem::path DefaultDataDir();

struct StoreOpenResult {
    std::unique_ptr<Prefs> prefs;  ///< always set: a memory-only store when the file cannot be used
    bool durable = false;
    std::filesystem::path file;  ///< the SQLite file (`prefs.sqlite` in the data directory)
    std::string problem;         ///< when memory-only: why, in a few words for the player
};

/// Opens (creating when needed) `prefs.sqlite` in `dataDir` (empty: the default) and loads it; the
/// only call that touches the file on the calling thread. A corrupt or unreadable file is renamed
/// aside (`prefs.sqlite.corrupt-<time>`, with the -wal/-shm/-journal companions it had; those
/// SQLite made while looking are removed) with one log line and a fresh store starts; a directory
/// that cannot be made or written, a file the player may not read or an odd companion (a
/// directory, a link) gives one log line and a store in memory (holding what could still be
/// read), with nothing moved. `registry` must outlive the store.
StoreOpenResult OpenStore(std::span<const KeyDef> registry, const std::filesystem::path& dataDir, Log& log);

/// The saved values of `dataDir` in a store in memory, for a reader beside a running game: the
/// file is opened for reading only and nothing on disk changes. A file that cannot be read gives
/// one log line and the defaults.
StoreOpenResult ReadStore(std::span<const KeyDef> registry, const std::filesystem::path& dataDir, Log& log);

}  // namespace cp
