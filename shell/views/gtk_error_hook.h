#pragma once

namespace brimlode::shell::views {

// Hands what escapes a gtkmm signal handler to reportZoneError, so that no error unwinds through
// the toolkit's C frames and each reaches the one error hook once. Installs once per process.
void installGtkErrorHook();

}  // namespace brimlode::shell::views
