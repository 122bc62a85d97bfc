/*
 * Turns failures of the emergency screens into a log line and a text on the error bar. Exceptions
 * are sorted by type and a flow's own texts by their content, and both ways lead to the same
 * connection message. The log gets the detail that the bar may replace with a general text.
 */
#include "sharing/emergency_error.h"

#include <array>
#include <string_view>

#include "core/records/exceptions.h"
#include "platform/brimlode_exception.h"
#include "platform/http/http_exceptions.h"
#include "platform/logger.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing {

namespace {

const platform::Logger kLog("EmergencyScreens");
constexpr char kNoConnection[] = "Keine Verbindung zum Server. Bitte Internet prüfen.";
constexpr char kActionFailed[] = "Aktion fehlgeschlagen. Bitte erneut versuchen.";
constexpr std::array<std::string_view, 3> kTransportFailures = {
    "SocketException", "ClientException", "HandshakeException"};

void show(const shell::ScreenContext& context, std::string text) {
  shell::showSnack(context, std::move(text), core::SnackType::error);
}

}  // namespace

// The failure must not be null, as rethrowing an empty exception_ptr is undefined; the same holds
// for emergencyErrorText.
std::string emergencyFailureDiagnostic(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::BrimlodeException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return std::string("std::exception: ") + e.what();
  } catch (...) {
    return "unknown: (no text)";
  }
}

std::string emergencyErrorText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const core::EmergencyServiceException& e) {
    return e.message();
  } catch (const platform::SocketException&) {
    return kNoConnection;
  } catch (const platform::ClientException&) {
    return kNoConnection;
  } catch (const platform::HandshakeException&) {
    return kNoConnection;
  } catch (...) {
    // The real cause is not shown here; mapEmergencyError has logged it beforehand.
    return kActionFailed;
  }
}

// "Exception: SocketException: x" first loses its prefix, then becomes the connection text,
// because a transport name counts anywhere in the string.
std::string emergencyErrorText(const std::string& text) {
  constexpr std::string_view kPrefix = "Exception: ";
  std::string shown = text.starts_with(kPrefix) ? text.substr(kPrefix.size()) : text;
  for (std::string_view transport : kTransportFailures) {
    if (shown.find(transport) != std::string::npos) return kNoConnection;
  }
  return shown;
}

void mapEmergencyError(const shell::ScreenContext& context, const std::exception_ptr& failure) {
  kLog.warning(emergencyFailureDiagnostic(failure));
  show(context, emergencyErrorText(failure));
}

void mapEmergencyError(const shell::ScreenContext& context, const std::string& text) {
  kLog.warning("String: " + text);
  show(context, emergencyErrorText(text));
}

}  // namespace brimlode::sharing
