#pragma once

#include <string>

namespace brimlode::bridge {

// The program's reverse-domain name, a setting of the build (by default the application id): the
// name of the browsers' native-messaging host and of its manifest file, and the prefix of the
// autofill channel.
std::string reverseDomainId();

}  // namespace brimlode::bridge
