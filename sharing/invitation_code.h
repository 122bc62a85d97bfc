#pragma once

#include <string>
#include <string_view>

#include "platform/secret_bytes.h"

namespace brimlode::sharing {

// An invitation code: 16 symbols of "ABCDEFGHJKLMNPQRSTUVWXYZ23456789" in four groups of four
// joined by "-", each symbol drawn uniformly from the secure random source.
std::string generateInvitationCode();

// The code without any "-", upper-cased (ASCII): the form its key and hash are made from.
std::string normaliseInvitationCode(std::string_view code);

// Base64 of the SHA-256 of the normalised code: what the cloud keeps to match a code.
std::string invitationCodeHash(std::string_view code);

// The 32-byte key that wraps the vault key of an invitation: HKDF-SHA256 over the normalised code
// with the salt every client of the cloud shares and the info "vault-key-wrapping".
platform::SecretBytes deriveInvitationKey(std::string_view code);

}  // namespace brimlode::sharing
