#pragma once

namespace brimlode::engine {

// Loads lib/libapp.so from the running executable's own folder and calls its appMain. On any
// failure it logs why and ends the process with status 1: without the application there is
// nothing to show.
void startApplicationLibrary();

}  // namespace brimlode::engine
