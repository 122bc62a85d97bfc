/*
 * Checks the 24-word recovery code against fixed BIP39 vectors and against a second implementation
 * run in Python. Entropy is encoded to words, and the words are decoded back and turned into a
 * seed, so an error in one direction is not hidden by the same error in the other. Further tables
 * cover rejected input, with its exact messages, and clean-up of typed text. The word list is
 * pinned by its digest, since one changed or moved word would alter the meaning of existing codes.
 */
#include "core/recovery/recovery_code.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/recovery/bip39_english_words.h"
#include "platform/argument_error.h"
#include "platform/brimlode_exception.h"

namespace brimlode::core {
namespace {

// SHA-256 of the BIP39 English word list as shipped by Debian's python3-mnemonic.
constexpr const char* kWordListSha256 =
    "2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda";

// Writes two lower-case digits per byte, high half first: 0xa5 gives 10 and 5, hence "a5". The
// expected values are compared as text, so they must be lower-case too.
std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0xf]);
  }
  return text;
}

// Reads two digits at a time, so "7f80" gives 127 and 128. An odd last digit is dropped without
// notice, and std::stoi throws when a pair starts with something it cannot parse.
std::vector<std::uint8_t> fromHex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// The size comes from the view, so a terminating null is not hashed.
std::string sha256Hex(std::string_view text) {
  return hex(sha256Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // EXPECT is used because ASSERT needs a function that returns void. With an unreadable file the
  // path is reported and an empty text returned, so the digest comparison in the caller fails as
  // well.
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the space in front of every word but the first, so the result has no space at either end.
// Zero times gives an empty text.
std::string repeatWord(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += (i > 0 ? " " : "") + word;
  return text;
}

// Known answers: entropy, the 24 words (BIP39 reference vectors) and the seed with the empty
// passphrase (as Debian's python3-mnemonic gives it).
struct MnemonicVector {
  std::string entropy;
  std::string words;
  std::string seed;
};
// Names the case in test listings.
void PrintTo(const MnemonicVector& v, std::ostream* out) { *out << "entropy " << v.entropy; }

class RecoveryCodeVectorTest : public testing::TestWithParam<MnemonicVector> {};

// Both directions are compared with the fixed vector and not with each other, so matching errors
// in encoder and decoder cannot cancel out. The seed is derived from the words alone.
TEST_P(RecoveryCodeVectorTest, EncodesDecodesAndDerivesSeed) {
  const MnemonicVector& vector = GetParam();
  std::vector<std::uint8_t> entropy = fromHex(vector.entropy);
  EXPECT_EQ(encodeRecoveryMnemonic(entropy), vector.words);
  EXPECT_EQ(hex(decodeRecoveryCode(vector.words).view()), vector.entropy);
  EXPECT_TRUE(validateRecoveryCode(vector.words));
  EXPECT_EQ(hex(recoverySeedFromWords(vector.words).view()), vector.seed);
}

// 24 words of 11 bits hold 264 bits: 256 of entropy and 8 of checksum. The first 23 words take 253
// bits of entropy, so the last word holds the remaining 3 and the checksum. That is why it breaks
// the pattern: with all entropy bits set, 23 words have index 2047, "zoo", and the last is "vote".
INSTANTIATE_TEST_SUITE_P(
    Bip39, RecoveryCodeVectorTest,
    testing::Values(
        MnemonicVector{std::string(64, '0'), repeatWord("abandon", 23) + " art",
                       "408b285c123836004f4b8842c89324c1f01382450c0d439af345ba7fc49acf70"
                       "5489c6fc77dbd4e3dc1dd8cc6bc9f043db8ada1e243c4a0eafb290d399480840"},
        MnemonicVector{"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
                       "legal winner thank year wave sausage worth useful legal winner thank "
                       "year wave sausage worth useful legal winner thank year wave sausage "
                       "worth title",
                       "761914478ebf6fe16185749372e91549361af22b386de46322cf8b1ba7e92e80"
                       "c4af05196f742be1e63aab603899842ddadf4e7248d8e43870a4b6ff9bf16324"},
        MnemonicVector{"8080808080808080808080808080808080808080808080808080808080808080",
                       "letter advice cage absurd amount doctor acoustic avoid letter advice "
                       "cage absurd amount doctor acoustic avoid letter advice cage absurd "
                       "amount doctor acoustic bless",
                       "848bbe19cad445e46f35fd3d1a89463583ac2b60b5eb4cfcf955731775a5d9e1"
                       "7a81a71613fed83f1ae27b408478fdec2bbc75b5161d1937aa7cdf4ad686ef5f"},
        MnemonicVector{std::string(64, 'f'), repeatWord("zoo", 23) + " vote",
                       "e28a37058c7f5112ec9e16a3437cf363a2572d70b6ceb3b6965447623d620f14"
                       "d06bb321a26b33ec15fcd84a3b5ddfd5520e230c924c87aaa0d559749e044fef"},
        MnemonicVector{"68a79eaca2324873eacc50cb9c6eca8cc68ea5d936f98787c60c7ebc74e6ce7c",
                       "hamster diagram private dutch cause delay private meat slide toddler "
                       "razor book happy fancy gospel tennis maple dilemma loan word shrug "
                       "inflict delay length",
                       "17e4b5661796eeff8904550f8572289317ece7c1cc1316469f8f4c986c1ffd7b"
                       "9f4c3aeac3e1713ffc21fa33707d09d57a2ece358d72111ef7c7658e7b33f2d5"},
        MnemonicVector{"9f6a2878b2520799a44ef18bc7df394e7061a224d2c33cd015b157d746869863",
                       "panda eyebrow bullet gorilla call smoke muffin taste mesh discover soft "
                       "ostrich alcohol speed nation flash devote level hobby quick inner drive "
                       "ghost inside",
                       "3e066d7dee2dbf8fcd3fe240a3975658ca118a8f6f4ca81cf99104944604b05a"
                       "5090a79d99e545704b914ca0397fedb82fd00fd6a72098703709c891a065ee49"}));

// The secret is the base64 text itself, held as bytes: a 64-byte seed becomes 88 characters
// including the two "=".
TEST(RecoveryCodeTest, RecoverySecretIsBase64OfSeed) {
  platform::SecretBytes secret = recoverySecretFromWords(repeatWord("abandon", 23) + " art");
  EXPECT_EQ(
      std::string(secret.view().begin(), secret.view().end()),
      "QIsoXBI4NgBPS4hCyJMkwfATgkUMDUOa80W6f8Saz3BUicb8d9vU49wd2MxryfBD24raHiQ8Sg6vspDTmUgIQA==");
  // BIP39 can derive a seed from any text, so the checksum has to be tested first. Otherwise a
  // mistyped code would yield a secret that looks right but opens nothing.
  EXPECT_THROW(recoverySecretFromWords(repeatWord("abandon", 24)), platform::FormatError);
}

// Runs of white space shrink to one space, and the no-break space U+00A0 counts as white space
// too, as pasted text may contain it.
TEST(RecoveryCodeTest, NormalisesCaseAndWhiteSpace) {
  EXPECT_EQ(normaliseRecoveryWords("  Zoo\t\n VOTE\u00a0art  "), "zoo vote art");
  std::string clean = repeatWord("abandon", 23) + " art";
  // The word already ends in a space and repeatWord adds another, so the words stand two spaces
  // apart.
  std::string messy = "  " + repeatWord("ABANDON ", 23) + "\tArt \n";
  EXPECT_EQ(hex(decodeRecoveryCode(messy).view()), hex(decodeRecoveryCode(clean).view()));
  EXPECT_EQ(hex(recoverySeedFromWords(messy).view()), hex(recoverySeedFromWords(clean).view()));
}

struct InvalidCodeCase {
  std::string words;
  std::string message;
};
void PrintTo(const InvalidCodeCase& c, std::ostream* out) { *out << c.message; }

class InvalidRecoveryCodeTest : public testing::TestWithParam<InvalidCodeCase> {};

// Each bad code goes through the validator and both decoders, which must agree: the validator
// returns false, the decoders throw the same message.
TEST_P(InvalidRecoveryCodeTest, FailsWithFormatError) {
  const InvalidCodeCase& invalid = GetParam();
  EXPECT_FALSE(validateRecoveryCode(invalid.words));
  // The unary plus turns both lambdas into plain function pointers. Without it they have different
  // types and cannot share one braced list.
  for (auto decode : {+[](std::string_view words) { decodeRecoveryCode(words); },
                      +[](std::string_view words) { recoverySeedFromWords(words); }}) {
    try {
      decode(invalid.words);
      ADD_FAILURE() << "accepted: " << invalid.words;
    } catch (const platform::FormatError& error) {
      EXPECT_EQ(error.message(), invalid.message);
      EXPECT_EQ(error.toString(), "FormatException: " + invalid.message);
    }
  }
}

// The word count is tested before the words and the checksum. The "Bitcoin" row has 22 + 1 + 1 =
// 24 words to get past the count, and its message quotes the word in lower case because the text
// is normalised first.
INSTANTIATE_TEST_SUITE_P(
    Table, InvalidRecoveryCodeTest,
    testing::Values(
        InvalidCodeCase{"", "Recovery code must contain exactly 24 words."},
        InvalidCodeCase{repeatWord("abandon", 22) + " art",
                        "Recovery code must contain exactly 24 words."},
        InvalidCodeCase{repeatWord("abandon", 24) + " art",
                        "Recovery code must contain exactly 24 words."},
        InvalidCodeCase{repeatWord("abandon", 22) + " Bitcoin art",
                        "Unknown word in recovery code: \"bitcoin\""},
        // A listed word in place of the last one breaks the checksum.
        InvalidCodeCase{repeatWord("abandon", 24), "Recovery code checksum is invalid."},
        InvalidCodeCase{repeatWord("zoo", 23) + " wrong", "Recovery code checksum is invalid."}));

// 31 and 33 lie directly beside the one accepted length, 32, and 0 covers the empty input.
TEST(RecoveryCodeTest, EncodingRejectsEntropyOfOtherLengths) {
  for (std::size_t length : {0u, 31u, 33u}) {
    std::vector<std::uint8_t> entropy(length, 1);
    try {
      encodeRecoveryMnemonic(entropy);
      ADD_FAILURE() << "accepted " << length << " bytes";
    } catch (const platform::ArgumentError& error) {
      EXPECT_EQ(error.message(), "Entropy must be exactly 32 bytes for 24-word recovery code.");
    }
  }
}

// Debian's python3-mnemonic as an independent implementation: the entropy and the seed of the
// given words, as two lines of hex.
std::string pythonMnemonicAnswer(const std::string& words) {
  // With -c, Python puts "-c" in sys.argv[0], so the words arrive as sys.argv[1]. They are one
  // argument and no shell is involved, so their spaces need no quoting.
  const char* script =
      "import sys\n"
      "from mnemonic import Mnemonic\n"
      "words = sys.argv[1]\n"
      "print(bytes(Mnemonic('english').to_entropy(words)).hex())\n"
      "print(Mnemonic.to_seed(words).hex())\n";
  // g_spawn_sync finds the end of the arguments by the closing nullptr.
  const gchar* argv[] = {"/usr/bin/python3", "-c", script, words.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                          nullptr, &out, nullptr, &status, &error);
  // On failure error is set and out stays null, so the function must return before a std::string
  // is built from out.
  if (!ran) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return {};
  }
  // A successful spawn only says that Python started. The wait status shows whether the script
  // ended with exit code 0, for instance whether the module could be imported.
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr));
  std::string answer(out);
  g_free(out);
  return answer;
}

TEST(RecoveryCodeTest, GeneratedCodesAgreeWithPythonMnemonic) {
  std::string first = generateRecoveryCode();
  std::string second = generateRecoveryCode();
  EXPECT_NE(first, second);
  for (const std::string& words : {first, second}) {
    // 23 single spaces mean 24 words.
    EXPECT_EQ(std::count(words.begin(), words.end(), ' '), 23) << words;
    EXPECT_TRUE(validateRecoveryCode(words));
    // Each print call ends its line, so the expected text needs a newline after the seed as well.
    std::string expected = hex(decodeRecoveryCode(words).view()) + "\n" +
                           hex(recoverySeedFromWords(words).view()) + "\n";
    EXPECT_EQ(pythonMnemonicAnswer(words), expected) << words;
  }
}

// Compares three copies of the list with one digest: the words built into the program, the asset
// in the source tree and the file in the built bundle. The bundle must exist before this test
// runs.
TEST(Bip39WordListTest, MatchesPinnedDigestInSourceBuildAndBundle) {
  std::string joined;
  // Every word gets a newline, the last one included, so that the joined text equals the files
  // byte for byte.
  for (std::string_view word : bip39EnglishWords()) joined.append(word).push_back('\n');
  EXPECT_EQ(sha256Hex(joined), kWordListSha256);
  EXPECT_EQ(bip39EnglishWords().front(), "abandon");
  EXPECT_EQ(bip39EnglishWords().back(), "zoo");

  EXPECT_EQ(sha256Hex(readFile(BRIMLODE_SOURCE_DIR "/assets/bip39_english.txt")), kWordListSha256);
  EXPECT_EQ(sha256Hex(readFile(BRIMLODE_BUILD_DIR "/bundle/data/bip39_english.txt")),
            kWordListSha256);
}

TEST(RecoveryCodeTest, Sha256MatchesKnownAnswers) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The bytes start out non-zero, so any byte the wipe leaves out shows up in the comparison.
TEST(RecoveryCodeTest, WipeBytesZeroesEveryByte) {
  std::vector<std::uint8_t> bytes(40, 0xa5);
  wipeBytes(bytes);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(40, 0));
}

}  // namespace
}  // namespace brimlode::core
