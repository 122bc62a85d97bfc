/*
 * Keeps a secret's bytes in one heap block that is allocated at its final size and handed from
 * object to object by moves. The destructor and move assignment both go through release(), which
 * wipes before it frees. OPENSSL_cleanse does the wiping because the compiler may drop a plain
 * fill of memory that is about to be freed.
 */
#include "platform/secret_bytes.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <utility>

namespace brimlode::platform {

SecretBytes::SecretBytes(size_t size) : bytes_(new uint8_t[size]()), size_(size) {}

SecretBytes::SecretBytes(std::span<const uint8_t> bytes) : SecretBytes(bytes.size()) {
  std::copy(bytes.begin(), bytes.end(), bytes_.get());
}

SecretBytes SecretBytes::fromText(std::string_view text) {
  return SecretBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

SecretBytes SecretBytes::takeText(std::string text) {
  SecretBytes bytes = fromText(text);
  // The parameter is this function's own string, so the caller's characters are covered only when
  // the caller moved its string in.
  wipeText(text);
  return bytes;
}

// All of the text's storage, also what lies past its end: a shortened or moved-from text keeps
// its old characters there.
void wipeText(std::string& text) noexcept { OPENSSL_cleanse(text.data(), text.capacity()); }

void wipeText(std::optional<std::string>& text) noexcept {
  if (text) wipeText(*text);
}

// The source's size goes to 0 along with its pointer, so its view() is an empty span and not a
// null pointer with a length.
SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    release();
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SecretBytes::~SecretBytes() { release(); }

SecretBytes SecretBytes::copy() const { return SecretBytes(view()); }

void SecretBytes::wipe() noexcept {
  if (bytes_) OPENSSL_cleanse(bytes_.get(), size_);
}

void SecretBytes::release() noexcept {
  wipe();
  bytes_.reset();
  size_ = 0;
}

}  // namespace brimlode::platform
