#include "cloud/cloud_account_failure.h"

#include <utility>

#include "core/records/exceptions.h"
#include "platform/network_error.h"

namespace brimlode::cloud {

std::string cloudAccountFailureText(const std::exception_ptr& failure, std::string generic) {
  try {
    std::rethrow_exception(failure);
  } catch (const core::PellixCloudException& error) {
    return error.message();
  } catch (const platform::NetworkTimeoutError&) {
    // A time-out is a network failure too, so it is told apart first.
    return "Zeitüberschreitung. Bitte später erneut versuchen.";
  } catch (const platform::NetworkError&) {
    return "Netzwerkfehler. Bitte Internetverbindung prüfen und erneut versuchen.";
  } catch (...) {
  }
  return generic;
}

}  // namespace brimlode::cloud
