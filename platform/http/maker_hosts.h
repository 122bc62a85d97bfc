#pragma once

#include <string>
#include <vector>

// The maker's hosts and what the pinned HTTPS client trusts for them: settings of the build, set
// beside the application id in the top CMakeLists.txt.
namespace brimlode::platform {

// The host of the cloud API.
std::string cloudApiHost();
// The cloud API host without its first label: it only chooses the pin list.
std::string makerBareDomain();
// The host of the crash reports and the legal pages.
std::string makerWebHost();
// The one root certificate (PEM) that the pinned client trusts.
std::string makerRootCertificatePem();
// Two pins each, one of them in both lists.
std::vector<std::string> makerBareDomainPins();
std::vector<std::string> makerOtherHostPins();

}  // namespace brimlode::platform
