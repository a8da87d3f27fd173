#pragma once
#include <iosfwd>

#include "app/Options.h"

namespace carpark {

/// `carpark prefs list | get KEY | set KEY VALUE` on the store of `--data-dir`. Values are typed
/// by the key registry; a bad key or value is exit 2 with nothing written.
int RunPrefsCommand(const Options& o, std::ostream& out, std::ostream& err);

/// `carpark leaderboard`: the entries of the local leaderboard.
int RunLeaderboardCommand(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace carpark
