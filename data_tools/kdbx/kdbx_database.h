#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/brimlode_exception.h"

namespace brimlode::data_tools::kdbx {

// The key does not open the file: the password is wrong, or the file needs a key file or a
// challenge-response device, which are not read here.
class KdbxWrongKeyError : public platform::BrimlodeException {
 public:
  KdbxWrongKeyError() : BrimlodeException("Falscher Schlüssel.") {}
  std::string typeName() const override { return "KdbxWrongKeyError"; }
};

// The file is damaged or of a kind not read here; the message is the German reason.
class KdbxDamagedError : public platform::BrimlodeException {
 public:
  using BrimlodeException::BrimlodeException;
  std::string typeName() const override { return "KdbxDamagedError"; }
};

// The caller's cancel flag was set while the key was derived.
class KdbxCancelledError : public platform::BrimlodeException {
 public:
  KdbxCancelledError() : BrimlodeException("Abgebrochen.") {}
  std::string typeName() const override { return "KdbxCancelledError"; }
};

enum class KdbxCipher { aes256Cbc, chaCha20 };
enum class KdbxKdf { aesKdf, argon2d, argon2id };
enum class KdbxInnerStream { none, salsa20, chaCha20 };

// One string field of an entry; a protected value is held in the clear and wiped when it goes.
struct KdbxString {
  std::string key;
  std::string value;
  bool isProtected = false;
  ~KdbxString();
  KdbxString(std::string k, std::string v, bool p)
      : key(std::move(k)), value(std::move(v)), isProtected(p) {}
  KdbxString(KdbxString&&) = default;
  KdbxString& operator=(KdbxString&&) = default;
};

struct KdbxEntry {
  std::string uuid;                 // base64, as stored
  std::vector<KdbxString> strings;  // in file order
  std::optional<int64_t> creationTimeMs;
  std::optional<int64_t> lastModificationTimeMs;

  // The value of the string field of that name, or none.
  const std::string* string(std::string_view key) const;
};

struct KdbxGroup {
  std::string name;
  std::string uuid;                // base64, as stored
  std::vector<KdbxEntry> entries;  // history items are never entries
  std::vector<KdbxGroup> groups;
};

// What a KDBX file holds, as far as an import needs it.
struct KdbxDatabase {
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  KdbxCipher cipher = KdbxCipher::aes256Cbc;
  KdbxKdf kdf = KdbxKdf::aesKdf;
  KdbxInnerStream innerStream = KdbxInnerStream::none;
  KdbxGroup root;
  bool recycleBinEnabled = false;
  std::string recycleBinUuid;  // base64, as stored
};

}  // namespace brimlode::data_tools::kdbx
