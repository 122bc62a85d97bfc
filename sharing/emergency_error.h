#pragma once

#include <exception>
#include <string>

#include "shell/screen_context.h"

namespace brimlode::sharing {

// The text a failure of an emergency screen's action shows: the message of the emergency
// service's own exceptions; "Keine Verbindung zum Server. Bitte Internet prüfen." for a transport
// failure that reached the screen unmapped; "Aktion fehlgeschlagen. Bitte erneut versuchen." for
// anything else.
std::string emergencyErrorText(const std::exception_ptr& failure);
// A flow's own text: as it is, without a leading "Exception: ", replaced by the connection text
// when it names a transport failure.
std::string emergencyErrorText(const std::string& text);

// Shows the failure's text on the error bar (4 s) while the screen is shown, and logs its type.
void mapEmergencyError(const shell::ScreenContext& context, const std::exception_ptr& failure);
void mapEmergencyError(const shell::ScreenContext& context, const std::string& text);

// "<type>: <text>" of a failure for the log.
std::string emergencyFailureDiagnostic(const std::exception_ptr& failure);

}  // namespace brimlode::sharing
