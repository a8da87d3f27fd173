#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace cp {
class Engine;
}

namespace carpark {

/// An engine with the game's store, services and scenes, as both front ends use it.
/// `error` gets a message when the store could not be opened durably (the game then runs on memory).
std::unique_ptr<cp::Engine> MakeGameEngine(const Options& o, bool headless);
/// The line of signal keys printed at the end of a headless run.
std::string StateLine(cp::Engine& engine);

int RunHeadless(const Options& o);
/// Defined by the window front end.
int RunWindowed(const Options& o);

}  // namespace carpark
