#include "cloud/sync_error_message.h"

#include <nlohmann/json.hpp>

#include "core/records/exceptions.h"
#include "platform/brimlode_exception.h"
#include "platform/network_error.h"

namespace brimlode::cloud {

std::string syncErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::NetworkTimeoutError&) {
    return "Verbindung zum Sync-Anbieter hat zu lange gedauert. Bitte Internetverbindung prüfen.";
  } catch (const platform::FormatError&) {
    return "Ungültige Antwort vom Server.";
  } catch (const platform::TypeError&) {
    return "Ungültige Antwort vom Server.";
  } catch (const nlohmann::json::exception&) {
    return "Ungültige Antwort vom Server.";
  } catch (const core::PellixCloudKeyRotationOverdueException&) {
    return "Änderungen können erst gespeichert werden, wenn der Tresor-Besitzer den Schlüssel "
           "rotiert hat.";
  } catch (const platform::NetworkError&) {
    // SocketException, ClientException, HandshakeException and other connection failures.
    return "Keine Internetverbindung oder Server nicht erreichbar. Bitte später erneut versuchen.";
  } catch (...) {
    return "Sync fehlgeschlagen. Bitte später erneut versuchen.";
  }
}

}  // namespace brimlode::cloud
