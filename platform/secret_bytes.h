#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brimlode::platform {

// A buffer for key material and passwords. It is move-only (copies are explicit, through copy()),
// never reallocates, and overwrites its bytes with zeros on wipe() and before it frees them.
class SecretBytes {
 public:
  SecretBytes() = default;
  // `size` zero bytes.
  explicit SecretBytes(size_t size);
  explicit SecretBytes(std::span<const uint8_t> bytes);
  // The UTF-8 bytes of a text, such as a password from an input field.
  static SecretBytes fromText(std::string_view text);
  // The bytes of a text that had to pass through a std::string; the string is wiped.
  static SecretBytes takeText(std::string text);

  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes();

  SecretBytes copy() const;
  // Overwrites every byte with zero; the size stays.
  void wipe() noexcept;

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const uint8_t> view() const { return {bytes_.get(), size_}; }
  std::span<uint8_t> mutableView() { return {bytes_.get(), size_}; }
  // The bytes seen as text (a password held here); valid while the buffer lives.
  std::string_view textView() const { return {reinterpret_cast<const char*>(bytes_.get()), size_}; }

 private:
  void release() noexcept;

  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
};

// Overwrites the bytes of a text that holds a secret (a password, decrypted plaintext) with zeros.
void wipeText(std::string& text) noexcept;
void wipeText(std::optional<std::string>& text) noexcept;

// Wipes a text when it goes out of scope, on every path.
class WipeOnExit {
 public:
  explicit WipeOnExit(std::string& text) : text_(text) {}
  ~WipeOnExit() { wipeText(text_); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  std::string& text_;
};

}  // namespace brimlode::platform
