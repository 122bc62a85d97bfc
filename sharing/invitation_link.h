#pragma once

#include <string>

namespace brimlode::sharing {

// "https://" + the cloud API host + "/invite/" + code.
std::string invitationLink(const std::string& apiHost, const std::string& code);

// What a scanned text puts into the code field: an invitation link of the host gives the second
// segment of its path, any other text stays as it is.
std::string codeFromScannedText(const std::string& scanned, const std::string& apiHost);

// The text the invite-code dialog's "Teilen" hands on.
std::string invitationShareText(const std::string& code, const std::string& link);

}  // namespace brimlode::sharing
