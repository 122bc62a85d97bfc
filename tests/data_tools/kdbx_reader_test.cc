/*
 * Opens whole files written by other programs and checks what the reader makes of them: versions,
 * cipher, key derivation, inner stream and the full tree of groups. The tree is turned into text
 * by outline(), so that one expected text serves all the writers although they order and fill
 * their strings differently. Wrong passwords must end in KdbxWrongKeyError and not in some error
 * about damaged data.
 */
#include "data_tools/kdbx/kdbx_reader.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>

#include "data_tools/kdbx/kdbx_header.h"
#include "platform/base64.h"
#include "tests/data_tools/kdbx_fixture.h"

namespace brimlode::data_tools::kdbx {
namespace {

using Bytes = std::vector<uint8_t>;

// The tree as text, one line per group, entry and string (sorted: programs order them their own
// way), to compare whole trees.
std::string outline(const KdbxGroup& group, int depth = 0) {
  // Two blanks per level. Entries are indented one level deeper than their group and strings two
  // levels, so a string in the wrong place changes the text.
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  std::string text = indent + "Gruppe " + group.name + "\n";
  for (const KdbxEntry& entry : group.entries) {
    // A missing creation time shows as -1. Of the modification time only its presence is compared,
    // as 1 or 0.
    text += indent + "  Eintrag created=" + std::to_string(entry.creationTimeMs.value_or(-1)) +
            " modified=" + std::to_string(entry.lastModificationTimeMs.has_value()) + "\n";
    std::vector<std::string> lines;
    for (const KdbxString& field : entry.strings) {
      // A program that writes an empty string and one that leaves it out thus give the same text.
      if (field.value.empty()) continue;
      lines.push_back(indent + "    " + field.key + (field.isProtected ? "*=" : "=") + field.value +
                      "\n");
    }
    // Sorts whole fields, before they are joined: the second line of a note stays behind its
    // first. The order is by byte, so "PIN-Code" comes before "Password" and the lower-case "otp"
    // last.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) text += line;
  }
  // Subgroups follow after all entries of their group and keep the order of the file, which is
  // compared as it is.
  for (const KdbxGroup& child : group.groups) text += outline(child, depth + 1);
  return text;
}

// The content set of every fixture; "*" marks a protected value, shown in the clear.
constexpr char kContentOutline[] = R"(Gruppe Root
  Gruppe Internet
    Eintrag created=1577934245000 modified=1
      Farbe=blau
      Notes=Zeile 1
Zeile 2
      PIN-Code*=1234
      Password*=päss wörd <&>
      Title=Forum
      URL=https://forum.example
      UserName=anna
      otp=otpauth://totp/Forum:anna?secret=JBSWY3DPEHPK3PXP&period=30&digits=6
    Gruppe Mail
      Eintrag created=1577934245000 modified=1
        Password*=neu
        Title=Mail
        UserName=bob
      Eintrag created=1577934245000 modified=1
        Geheimnis*=s3
        Password*=danach
        Title=Nach der Historie
  Gruppe Papierkorb
    Eintrag created=1577934245000 modified=1
      Password*=weg
      Title=Gelöscht
)";

TEST(KdbxReaderTest, FilesOfOtherProgramsOpen) {
  struct Case {
    const char* kind;
    uint16_t major, minor;
    KdbxCipher cipher;
    KdbxKdf kdf;
    KdbxInnerStream stream;
  };
  // Between them the rows use both file versions, both ciphers, both inner streams and the three
  // key derivations AES-KDF, Argon2d and Argon2id.
  const std::vector<Case> cases = {
      {"keepassxc-import", 3, 1, KdbxCipher::aes256Cbc, KdbxKdf::aesKdf, KdbxInnerStream::salsa20},
      {"keepassxc-import-customdata", 4, 0, KdbxCipher::aes256Cbc, KdbxKdf::aesKdf,
       KdbxInnerStream::chaCha20},
      {"pykeepass", 4, 0, KdbxCipher::aes256Cbc, KdbxKdf::argon2d, KdbxInnerStream::chaCha20},
      {"pykeepass-chacha20-argon2id", 4, 0, KdbxCipher::chaCha20, KdbxKdf::argon2id,
       KdbxInnerStream::chaCha20},
  };
  for (const Case& c : cases) {
    KdbxDatabase database = read(fixture(c.kind));
    EXPECT_EQ(database.majorVersion, c.major) << c.kind;
    EXPECT_EQ(database.minorVersion, c.minor) << c.kind;
    EXPECT_EQ(database.cipher, c.cipher) << c.kind;
    EXPECT_EQ(database.kdf, c.kdf) << c.kind;
    EXPECT_EQ(database.innerStream, c.stream) << c.kind;
    EXPECT_EQ(outline(database.root), kContentOutline) << c.kind;
    EXPECT_TRUE(database.recycleBinEnabled) << c.kind;
    // Must stop the test on failure, because the next lines access the second group.
    ASSERT_EQ(database.root.groups.size(), 2u) << c.kind;
    // The bin is recognised by its UUID, not by its name, and the reader leaves it in the tree.
    // Leaving out its entries is up to the import.
    EXPECT_EQ(database.recycleBinUuid, database.root.groups[1].uuid) << c.kind;
    EXPECT_EQ(database.root.groups[1].name, "Papierkorb") << c.kind;
    // Differs from the right password in the case of one letter.
    EXPECT_THROW(read(fixture(c.kind), platform::SecretBytes::fromText("Geheim")),
                 KdbxWrongKeyError)
        << c.kind;
  }
}

TEST(KdbxReaderTest, AnEmptyDatabaseOfKeepassXcOpens) {
  const Bytes& file = fixture("keepassxc-create");
  KdbxDatabase database = read(file);
  EXPECT_EQ(database.majorVersion, 3);
  EXPECT_EQ(database.minorVersion, 1);
  EXPECT_EQ(database.cipher, KdbxCipher::aes256Cbc);
  EXPECT_EQ(database.kdf, KdbxKdf::aesKdf);
  EXPECT_EQ(database.innerStream, KdbxInnerStream::salsa20);
  // No entries in the root group also means that success cannot be read from the content, so the
  // header values above and the refused password below carry the test.
  EXPECT_TRUE(database.root.entries.empty());
  // An empty password is a wrong key like any other, not a special case.
  EXPECT_THROW(read(file, platform::SecretBytes::fromText("")), KdbxWrongKeyError);
}

}  // namespace
}  // namespace brimlode::data_tools::kdbx
