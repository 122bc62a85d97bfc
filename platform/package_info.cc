/*
 * Hands out the version and build number that the build defines.
 */
#include "platform/package_info.h"

namespace brimlode::platform {

PackageInfo packageInfo() { return {BRIMLODE_VERSION, BRIMLODE_BUILD_NUMBER}; }

}  // namespace brimlode::platform
