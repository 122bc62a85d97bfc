#pragma once

#include <string>

// The random texts of an OAuth sign-in with PKCE (method S256), drawn from the secure random
// source.
namespace brimlode::cloud {

// 32 characters of A-Z, a-z and 0-9.
std::string generateOAuthState();
// 64 characters of A-Z, a-z, 0-9 and "-._~" (the unreserved characters of PKCE).
std::string generatePkceVerifier();
// The S256 challenge: SHA-256 of the verifier in URL-safe base64 without "=" (43 characters).
std::string pkceChallenge(const std::string& verifier);

}  // namespace brimlode::cloud
