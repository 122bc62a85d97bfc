#pragma once

#include <string>

#include "cloud/sync_service.h"

namespace brimlode::cloud {

// The settings rows "Konto-E-Mail ändern" and "Konto löschen" are there only while the own cloud
// is the provider and its client is signed in with an access token.
bool showsCloudAccountRows(SyncService& sync);

// "Pellix Cloud: " + the account's e-mail, "angemeldet" in its place when none is known.
std::string cloudAccountSubtitle(SyncService& sync);

}  // namespace brimlode::cloud
