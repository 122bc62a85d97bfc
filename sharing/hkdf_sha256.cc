/*
 * Derives key bytes through OpenSSL's KDF interface: fetch the algorithm, make a context, describe
 * the inputs, derive. A failing step throws, and the smart pointers free what was already made.
 */
#include "sharing/hkdf_sha256.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

#include "core/crypto/openssl_error.h"

namespace brimlode::sharing {

platform::SecretBytes hkdfSha256(const platform::SecretBytes& inputKey, std::string_view salt,
                                 std::span<const uint8_t> info, size_t length) {
  std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr),
                                                        &EVP_KDF_free);
  if (!kdf) core::throwOpenSslError("HKDF fetch");
  // Freeing the context wipes the key material it copied.
  std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> context(EVP_KDF_CTX_new(kdf.get()),
                                                                    &EVP_KDF_CTX_free);
  if (!context) core::throwOpenSslError("HKDF context");
  // A writable array because the parameter call takes a non-const pointer; its length of 0 means
  // that the text ends at the null byte.
  char digest[] = "SHA256";
  // The parameters point at the caller's bytes and do not copy them. The casts only satisfy the
  // signatures, as OpenSSL just reads these inputs.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t*>(inputKey.data()),
                                        inputKey.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()),
                                        salt.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<uint8_t*>(info.data()),
                                        info.size()),
      OSSL_PARAM_construct_end()};
  platform::SecretBytes key(length);
  // Throws on failure, so a partly filled key is not returned.
  core::checkOpenSsl(EVP_KDF_derive(context.get(), key.data(), key.size(), params), "HKDF derive");
  return key;
}

}  // namespace brimlode::sharing
