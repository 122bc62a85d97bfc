/*
 * Damages copies of real KDBX files byte by byte and checks that reading them reports the right
 * kind of damage. A damaged file must never look like a wrong password, because the user would
 * then keep retyping a correct one. A second test asks for absurd key derivation costs and reads
 * those files in a child process with little memory. Changes that should get past the header
 * checksum have to be followed by rehashHeader.
 */
#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "data_tools/kdbx/kdbx_header.h"
#include "data_tools/kdbx/kdbx_key.h"
#include "tests/data_tools/kdbx_fixture.h"

namespace brimlode::data_tools::kdbx {
namespace {

// Where the data of a header field starts and how long it is (KDBX 4: 4-byte lengths).
struct Field {
  // Counted from the start of the file, past the field's id and length bytes.
  size_t offset;
  size_t length;
};

// Walks the fields from byte 12, after two 4-byte signatures and the 4-byte version. A field is
// one id byte, four length bytes and the data, so the first one has its length at 13 and its data
// at 17. Id 0 ends the header, and reaching it without a match throws. KDBX 3 has shorter length
// fields, so this works for version 4 files only.
Field findField(const Bytes& file, uint8_t id) {
  size_t position = 12;
  for (;;) {
    const uint8_t found = file.at(position);
    const size_t length = littleEndian(std::span<const uint8_t>(file).subspan(position + 1, 4));
    if (found == id) return {position + 5, length};
    if (found == 0) throw std::runtime_error("no such header field");
    position += 5 + length;
  }
}

// Writes the SHA-256 of the header's `length` bytes again after the header was changed.
void rehashHeader(Bytes& file, size_t length) { SHA256(file.data(), length, file.data() + length); }

// Turns the outcome into a text, with the two that are not damage in parentheses. Any other
// exception passes through and fails the test.
std::string damageOf(const Bytes& file) {
  try {
    read(file);
  } catch (const KdbxDamagedError& error) {
    return error.message();
  } catch (const KdbxWrongKeyError&) {
    return "(falscher Schlüssel)";
  }
  return "(geöffnet)";
}

// Writes the lowest byte first: 0x00050000 becomes 00 00 05 00.
void putLittle32(Bytes& file, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) file.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

TEST(KdbxDamageTest, DamagedFilesAreNeverTakenForAWrongKey) {
  const Bytes& v4 = fixture("pykeepass");
  const Bytes& v3 = fixture("keepassxc-import");
  // Counts the header without the SHA-256 and the HMAC that follow it in version 4. These take 64
  // bytes, so the first block starts at v4Header + 64 with its own 32-byte HMAC, and its size
  // field lies at v4Header + 64 + 32.
  const size_t v4Header = readKdbxHeader(v4).length;
  const size_t v3Header = readKdbxHeader(v3).length;
  struct Case {
    const char* what;
    const Bytes& source;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a flipped byte in the v4 master seed", v4,
       [](Bytes& f) { f[findField(f, 4).offset + 3] ^= 0x01; },
       "Prüfsumme der Kopfdaten stimmt nicht."},
      // The last data block ends before the closing block of 32 + 4 bytes.
      {"a flipped byte in the last block", v4, [](Bytes& f) { f[f.size() - 37] ^= 0x01; },
       "Datenblock beschädigt."},
      {"a flipped byte 100 bytes after a v3 header", v3,
       [&](Bytes& f) { f[v3Header + 100] ^= 0x01; }, "Datenblock beschädigt."},
      {"v4 cut to half", v4, [](Bytes& f) { f.resize(f.size() / 2); }, "Datei ist unvollständig."},
      {"v3 cut to half", v3, [](Bytes& f) { f.resize(f.size() / 2); }, "Datenblock beschädigt."},
      {"v4 cut to its header", v4, [&](Bytes& f) { f.resize(v4Header); },
       "Datei ist unvollständig."},
      {"v3 cut to its header", v3, [&](Bytes& f) { f.resize(v3Header); },
       "Datei ist unvollständig."},
      {"the KDB signature", v4, [](Bytes& f) { putLittle32(f, 4, 0xB54BFB65); },
       "Version wird nicht unterstützt."},
      {"version 5", v4, [](Bytes& f) { putLittle32(f, 8, 0x00050000); },
       "Version wird nicht unterstützt."},
      {"a block size of 0x7FFFFFFF", v4,
       [&](Bytes& f) { putLittle32(f, v4Header + 64 + 32, 0x7FFFFFFF); },
       "Datei ist unvollständig."},
      {"a header field length of 0x7FFFFFFF", v4, [](Bytes& f) { putLittle32(f, 13, 0x7FFFFFFF); },
       "Datei ist unvollständig."},
      {"the Twofish cipher", v4,
       [&](Bytes& f) {
         const uint8_t twofish[] = {0xad, 0x68, 0xf2, 0x9f, 0x57, 0x6f, 0x4b, 0xb9,
                                    0xa3, 0x6a, 0xd4, 0x7a, 0xf9, 0x65, 0x34, 0x6c};
         std::copy(std::begin(twofish), std::end(twofish), f.begin() + findField(f, 2).offset);
         // With the checksum made right again, only the cipher is left as a reason to refuse the
         // file. The flipped master seed above goes without this step, because there the checksum
         // is what should fail.
         rehashHeader(f, v4Header);
       },
       "Verschlüsselungsverfahren wird nicht unterstützt."},
  };
  for (const Case& c : cases) {
    // A copy, since several cases share one source.
    Bytes file = c.source;
    c.damage(file);
    const std::string reason = damageOf(file);
    EXPECT_NE(reason, "(falscher Schlüssel)") << c.what;
    EXPECT_NE(reason, "(geöffnet)") << c.what;
    EXPECT_EQ(damageOf(file), c.reason) << c.what;
  }
  Bytes random(1024);
  RAND_bytes(random.data(), static_cast<int>(random.size()));
  EXPECT_EQ(damageOf(random), "Kein KDBX-Format.");
  EXPECT_EQ(damageOf({}), "Kein KDBX-Format.");
}

// Runs the read in a child process whose address space is limited to 512 MiB, so that a key
// derivation that starts anyway fails there instead of taking the test machine's memory; the
// child ends with 0 when the read was refused with `reason`.
void expectRefusedUnderMemoryLimit(const Bytes& file, const std::string& reason) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{size_t{512} << 20, size_t{512} << 20};
    setrlimit(RLIMIT_AS, &limit);
    // 2 remains if the read succeeds, 3 means damage with another text and 4 any other exception,
    // such as a failed allocation.
    int status = 2;
    try {
      read(file);
    } catch (const KdbxDamagedError& error) {
      status = error.message() == reason ? 0 : 3;
    } catch (...) {
      status = 4;
    }
    // Ends the child without the exit handlers and the rest of the test run it inherited from the
    // parent.
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that was killed by a signal fails here, before its exit code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << reason;
}

TEST(KdbxDamageTest, KeyDerivationsBeyondTheBoundsAreRefusedBeforeTheyStart) {
  // Argon2 asking for 8 GiB: the "M" value of the KDF parameters, patched in place.
  Bytes argon2 = fixture("pykeepass");
  const Field kdf = findField(argon2, 11);
  // The start of the entry: a type byte, the name length 1, the name and the value length 8. The
  // explicit 10 is needed because the text contains zero bytes. The value itself begins right
  // after the match.
  const std::string key = std::string("\x05\x01\x00\x00\x00M\x08\x00\x00\x00", 10);
  auto at = std::search(argon2.begin() + static_cast<ptrdiff_t>(kdf.offset),
                        argon2.begin() + static_cast<ptrdiff_t>(kdf.offset + kdf.length),
                        key.begin(), key.end());
  // Without a match, the loop below would write behind the KDF parameters.
  ASSERT_NE(at, argon2.begin() + static_cast<ptrdiff_t>(kdf.offset + kdf.length));
  const uint64_t eightGiB = uint64_t{8} << 30;
  for (size_t i = 0; i < 8; ++i)
    at[static_cast<ptrdiff_t>(key.size() + i)] = static_cast<uint8_t>(eightGiB >> (8 * i));
  // The HMAC after the hash is now out of date, but checking it takes the derived key, and the
  // refusal has to come before that.
  rehashHeader(argon2, readKdbxHeader(argon2).length);
  expectRefusedUnderMemoryLimit(argon2, "Schlüsselableitung verlangt zu viel Speicher.");

  // AES-KDF with 2^40 rounds: the KDF parameters replaced by an AES-KDF dictionary.
  Bytes aes = fixture("pykeepass");
  Bytes dictionary = {0x00, 0x01};
  // Appends one entry in the order type, name length, name, value length, value, with both lengths
  // as four little-endian bytes.
  auto add = [&](uint8_t type, const std::string& name, const Bytes& value) {
    dictionary.push_back(type);
    for (uint32_t n : {static_cast<uint32_t>(name.size())}) {
      for (size_t i = 0; i < 4; ++i) dictionary.push_back(static_cast<uint8_t>(n >> (8 * i)));
    }
    dictionary.insert(dictionary.end(), name.begin(), name.end());
    for (size_t i = 0; i < 4; ++i)
      dictionary.push_back(static_cast<uint8_t>(value.size() >> (8 * i)));
    dictionary.insert(dictionary.end(), value.begin(), value.end());
  };
  add(0x42, "$UUID",
      {0xc9, 0xd9, 0xf3, 0x9a, 0x62, 0x8a, 0x44, 0x60, 0xbf, 0x74, 0x0d, 0x08, 0xc1, 0x8a, 0x4f,
       0xea});
  Bytes rounds(8);
  // Byte 5 of a little-endian number counts 256^5, which is 2^40.
  rounds[5] = 0x01;  // 2^40
  add(0x05, "R", rounds);
  add(0x42, "S", Bytes(32, 0x07));
  dictionary.push_back(0);
  const Field old = findField(aes, 11);
  // Stops 4 bytes before the data, which keeps the field's id and drops its old length. The new
  // length is written next: 2 + 30 + 18 + 42 + 1 = 93 bytes for the version, the three entries and
  // the closing zero.
  Bytes patched(aes.begin(), aes.begin() + static_cast<ptrdiff_t>(old.offset - 4));
  for (size_t i = 0; i < 4; ++i)
    patched.push_back(static_cast<uint8_t>(dictionary.size() >> (8 * i)));
  patched.insert(patched.end(), dictionary.begin(), dictionary.end());
  patched.insert(patched.end(), aes.begin() + static_cast<ptrdiff_t>(old.offset + old.length),
                 aes.end());
  // The header has a new length now, so the place of the hash is worked out again from the patched
  // file.
  rehashHeader(patched, readKdbxHeader(patched).length);
  // Proves that the patched header is read as intended, so the refusal below is really about the
  // rounds.
  EXPECT_EQ(readKdbxHeader(patched).kdf.rounds, uint64_t{1} << 40);
  expectRefusedUnderMemoryLimit(patched, "Schlüsselableitung verlangt zu viele Durchläufe.");
}

}  // namespace
}  // namespace brimlode::data_tools::kdbx
