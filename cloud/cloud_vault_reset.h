#pragma once

#include <string>

#include "cloud/cloud_endpoint.h"
#include "platform/async/task.h"
#include "platform/async/timers.h"

namespace brimlode::cloud {

// What the request to delete a cloud vault gave: whether it went out and was accepted, and the
// text the screen shows.
struct CloudVaultResetOutcome {
  bool accepted = false;
  std::string message{};
};

// Asks the own cloud, without a session, to send the deletion link for the account of the
// address. A fresh pinned client, closed on every path; no bearer token is ever sent.
platform::Task<CloudVaultResetOutcome> requestCloudVaultReset(std::string email,
                                                              platform::Timers& timers,
                                                              CloudEndpoint endpoint = {});

}  // namespace brimlode::cloud
