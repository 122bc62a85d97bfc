/*
 * Turns the build's macro into a string for the callers.
 */
#include "bridge/reverse_domain_id.h"

namespace brimlode::bridge {

std::string reverseDomainId() { return BRIMLODE_REVERSE_DOMAIN_ID; }

}  // namespace brimlode::bridge
