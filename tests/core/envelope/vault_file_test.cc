/*
 * Pins down the JSON form of VaultFile in both directions: the exact text toJsonText writes, the
 * values fromJsonText falls back to, and the error text it gives for input it refuses. Builder
 * functions start from one personal file and add a wrapped key, recovery data or members, while
 * matching JSON fragments are joined into the expected text. Since whole strings are compared, a
 * value changed in a builder must also be changed in its fragment. The reader tests feed
 * hand-written JSON instead, so they can cover null, mistyped and absent fields that the writer
 * does not produce.
 */
#include "core/envelope/vault_file.h"

#include <gtest/gtest.h>

#include "platform/base64.h"
#include "platform/brimlode_exception.h"
#include "tests/core/support/read_error.h"

namespace brimlode::core {
namespace {

// Sets only the salt. The other parameters come from the defaults of VaultKdfConfig, and kKdfJson
// spells them out, so a changed default makes the writer test fail.
const VaultKdfConfig kKdf{.salt = "c2FsdA=="};
const std::string kKdfJson =
    R"({"algorithm":"argon2id","memory":65536,"iterations":3,"parallelism":4,"salt":"c2FsdA=="})";
// Leaves the outer object open: each case appends its own fields and the closing brace. These
// fields come first in every layout, and only the version number differs for shared files.
const std::string kHead =
    R"({"version":1,"encryption":{"algorithm":"aes-256-gcm","iv":"aXY=","tag":"dGFn"},)"
    R"("data":"ZGF0YQ==","sync":{"lastModified":1700000000123,"deviceId":"dev","checksum":"c3Vt"})";

// Has a kdf but no wrapped key, which is the layout the writer test lists as "legacy". The other
// builders extend this file.
VaultFile personalFile() {
  return VaultFile{
      .version = 1,
      .kdf = kKdf,
      .encryption = {.iv = "aXY=", .tag = "dGFn"},
      .data = "ZGF0YQ==",
      .sync = {.lastModified = 1700000000123, .deviceId = "dev", .checksum = "c3Vt"},
  };
}

// Takes the file by value, so the caller's object stays as it was and the builders can be nested.
// The three fields belong together: the writer leaves them all out when one is absent.
VaultFile withWrappedKey(VaultFile file) {
  file.wrappedVaultKey = "d2s=";
  file.wrappingIv = "d2k=";
  file.wrappingTag = "d3Q=";
  return file;
}

// The recovery kdf uses 32768 for memory where the password kdf has the default 65536, so swapping
// the two configurations would show up in the written text.
VaultFile withRecovery(VaultFile file) {
  file.recoveryEnabled = true;
  file.recoveryWrappedVaultKey = "cms=";
  file.recoveryIv = "cmk=";
  file.recoveryTag = "cnQ=";
  file.recoveryKdf = VaultKdfConfig{.memory = 32768, .salt = "cnM="};
  return file;
}

// Layout for several members: it takes both version 2 and the shared flag. The kdf set by
// personalFile stays in the object, which lets the tests check that the shared layout leaves it
// out.
VaultFile sharedFile() {
  VaultFile file = personalFile();
  file.version = 2;
  file.isShared = true;
  file.members = VaultMembers{};
  // "user-b" goes in before "user-a", so insertion order differs from alphabetical order and a
  // container that sorts its keys would fail the comparison.
  file.members->emplace("user-b", VaultMember{.email = "b@example.org",
                                              .role = VaultMemberRole::owner,
                                              .wrappedVaultKey = "Yg==",
                                              .wrappingIv = "Ymk=",
                                              .wrappingTag = "YnQ=",
                                              .kdf = kKdf});
  // This slot has an ephemeral key and no kdf, the other one a kdf and no ephemeral key. Between
  // them they cover both optional fields as present and as absent.
  file.members->emplace("user-a", VaultMember{.email = "a@example.org",
                                              .role = VaultMemberRole::editor,
                                              .wrappedVaultKey = "YQ==",
                                              .wrappingIv = "YWk=",
                                              .wrappingTag = "YXQ=",
                                              .wrappingEphemeralKey = "ZXBo"});
  return file;
}

// Compares whole texts, since a JSON comparison by value would not notice a changed key order.
// Each expected text is also parsed and written again, which shows that reading loses nothing the
// writer needs.
TEST(VaultFileTest, WriterEmitsEachLayoutInItsExactKeyOrder) {
  struct Case {
    const char* name;
    VaultFile file;
    std::string json;
  };
  // No wrappingEphemeralKey appears here: an unset optional field is left out, not written as
  // null.
  const std::string memberB =
      R"({"email":"b@example.org","role":"owner","wrappedVaultKey":"Yg==","wrappingIv":"Ymk=",)"
      R"("wrappingTag":"YnQ=","kdf":)" +
      kKdfJson + "}";
  const std::string memberA =
      R"({"email":"a@example.org","role":"editor","wrappedVaultKey":"YQ==","wrappingIv":"YWk=",)"
      R"("wrappingTag":"YXQ=","wrappingEphemeralKey":"ZXBo"})";
  // The brace at the end closes recoveryKdf only. The cases add the comma in front and the brace
  // of the whole file.
  const std::string recovery =
      R"("recoveryEnabled":true,"recoveryWrappedVaultKey":"cms=","recoveryIv":"cmk=",)"
      R"("recoveryTag":"cnQ=","recoveryKdf":{"algorithm":"argon2id","memory":32768,)"
      R"("iterations":3,"parallelism":4,"salt":"cnM="})";
  const std::string wrapped =
      R"("wrappedVaultKey":"d2s=","wrappingIv":"d2k=","wrappingTag":"d3Q=")";
  // The wrapping tag stays unset, so the key cannot be written as a complete set. The expected
  // text is then the same as for the legacy file, without the two fields that are set.
  VaultFile partlyWrapped = personalFile();
  partlyWrapped.wrappedVaultKey = "d2s=";
  partlyWrapped.wrappingIv = "d2k=";
  VaultFile sharedWithKdf = sharedFile();  // a shared file never writes kdf or a wrapped key
  sharedWithKdf = withWrappedKey(sharedWithKdf);
  // The shared flag alone does not select the shared layout. At version 1 the file is written as a
  // personal one, with kdf and wrapped key but without "shared" and "members".
  VaultFile personalMarkedShared = withWrappedKey(personalFile());
  personalMarkedShared.isShared = true;
  personalMarkedShared.members = sharedFile().members;
  // Recovery is written as a whole or not at all. With the kdf gone, the flag and the three
  // remaining values disappear from the text too.
  VaultFile recoveryWithoutKdf = withRecovery(personalFile());
  recoveryWithoutKdf.recoveryKdf.reset();
  // The opposite case: all recovery values are present but the flag is off, and again none of them
  // is written.
  VaultFile recoveryNotEnabled = withRecovery(personalFile());
  recoveryNotEnabled.recoveryEnabled = false;
  // Without a member map the file keeps its shared layout: "shared":true is written and the
  // "members" key is left out.
  VaultFile sharedNoMembers = sharedFile();
  sharedNoMembers.members.reset();
  std::string sharedHead = kHead;
  // 11 is the length of the text "version":1 with its quotes: 9 for the quoted name, 1 for the
  // colon and 1 for the digit. The replacement has the same length, and the rest of the head stays
  // as it is.
  sharedHead.replace(sharedHead.find("\"version\":1"), 11, "\"version\":2");

  for (const Case& c : {
           Case{"legacy", personalFile(), kHead + ",\"kdf\":" + kKdfJson + "}"},
           Case{"personal", withWrappedKey(personalFile()),
                kHead + ",\"kdf\":" + kKdfJson + "," + wrapped + "}"},
           Case{"personal with recovery", withRecovery(withWrappedKey(personalFile())),
                kHead + ",\"kdf\":" + kKdfJson + "," + wrapped + "," + recovery + "}"},
           Case{"partly wrapped key", partlyWrapped, kHead + ",\"kdf\":" + kKdfJson + "}"},
           Case{"shared", sharedWithKdf,
                sharedHead + R"(,"shared":true,"members":{"user-b":)" + memberB + R"(,"user-a":)" +
                    memberA + "}}"},
           Case{"shared with recovery", withRecovery(sharedFile()),
                sharedHead + R"(,"shared":true,"members":{"user-b":)" + memberB + R"(,"user-a":)" +
                    memberA + "}," + recovery + "}"},
           Case{"shared without members", sharedNoMembers, sharedHead + R"(,"shared":true})"},
           Case{"version 1 marked shared", personalMarkedShared,
                kHead + ",\"kdf\":" + kKdfJson + "," + wrapped + "}"},
           Case{"recovery without kdf", recoveryWithoutKdf, kHead + ",\"kdf\":" + kKdfJson + "}"},
           Case{"recovery not enabled", recoveryNotEnabled, kHead + ",\"kdf\":" + kKdfJson + "}"},
       }) {
    EXPECT_EQ(c.file.toJsonText(), c.json) << c.name;
    // What was written reads back and writes the same text again.
    EXPECT_EQ(VaultFile::fromJsonText(c.json).toJsonText(), c.json) << c.name;
  }
}

// Compares fields instead of text, so a value that the reader puts in the wrong place is found by
// name.
TEST(VaultFileTest, RoundTripKeepsEveryField) {
  const VaultFile original = withRecovery(sharedFile());
  const VaultFile read = VaultFile::fromJsonText(original.toJsonText());
  EXPECT_EQ(read.version, 2);
  EXPECT_TRUE(read.isShared);
  // ASSERT ends the test here if there are no members; the lines below dereference the optional.
  ASSERT_TRUE(read.members.has_value());
  ASSERT_EQ(read.members->size(), 2u);
  // The first entry is still "user-b", so the reader keeps the order of the keys in the JSON text.
  // Writing the file again depends on that.
  EXPECT_EQ(read.members->begin()->first, "user-b");
  EXPECT_EQ(read.members->at("user-b"), original.members->at("user-b"));
  EXPECT_EQ(read.members->at("user-a"), original.members->at("user-a"));
  EXPECT_EQ(read.encryption, original.encryption);
  EXPECT_EQ(read.sync, original.sync);
  EXPECT_EQ(read.recoveryKdf, original.recoveryKdf);
  EXPECT_TRUE(read.hasCompleteRecovery());
  EXPECT_FALSE(read.kdf.has_value());  // not written in the shared layout
}

// Only the encryption block with iv and tag, and the data, are needed for a file to be read. The
// rest gets a default: version 1, the aes-256-gcm algorithm, an empty sync block, no kdf and no
// sharing.
TEST(VaultFileTest, ReaderDefaults) {
  const VaultFile file =
      VaultFile::fromJsonText(R"({"encryption":{"iv":"aXY=","tag":"dGFn"},"data":"ZA=="})");
  EXPECT_EQ(file.version, 1);
  EXPECT_FALSE(file.kdf.has_value());
  EXPECT_EQ(file.encryption.algorithm, "aes-256-gcm");
  EXPECT_EQ(file.sync, VaultSyncInfo{});
  EXPECT_FALSE(file.isShared);
  EXPECT_FALSE(file.members.has_value());
  EXPECT_FALSE(file.hasWrappedKey());
  EXPECT_FALSE(file.recoveryEnabled);

  // A null version or sync counts as absent, and a kdf with just a salt gets the default
  // parameters. Empty data is accepted, unlike missing or null data, and an unknown algorithm name
  // is kept as it stands.
  const VaultFile kdfDefaults = VaultFile::fromJsonText(
      R"({"version":null,"kdf":{"salt":"cw=="},"encryption":{"algorithm":"x","iv":"i","tag":"t"},)"
      R"("data":"","sync":null})");
  EXPECT_EQ(kdfDefaults.version, 1);
  EXPECT_EQ(kdfDefaults.kdf, (VaultKdfConfig{.salt = "cw=="}));
  EXPECT_EQ(kdfDefaults.encryption.algorithm, "x");
}

// The flag is set only by the JSON value true, not by the text "true" or the number 1. Members
// need the flag and a version above 1: version 3 is read like version 2, while version 1 keeps the
// flag but drops the members.
TEST(VaultFileTest, SharedFlagAndMembersAreReadOnlyInTheSharedLayout) {
  // Every case gets the same valid members object, so hasMembers shows whether the reader took it,
  // not whether it was there.
  const std::string rest =
      R"("encryption":{"iv":"i","tag":"t"},"data":"d","members":{"u":{"email":"e"}})";
  struct Case {
    std::string head;
    bool isShared;
    bool hasMembers;
  };
  for (const Case& c : {
           Case{R"("version":2,"shared":true)", true, true},
           Case{R"("version":2,"shared":"true")", false, false},
           Case{R"("version":2,"shared":1)", false, false},
           Case{R"("version":1,"shared":true)", true, false},
           Case{R"("version":3,"shared":true)", true, true},
       }) {
    const VaultFile file = VaultFile::fromJsonText("{" + c.head + "," + rest + "}");
    EXPECT_EQ(file.isShared, c.isShared) << c.head;
    EXPECT_EQ(file.members.has_value(), c.hasMembers) << c.head;
  }
  // Outside the shared layout a members value of the wrong type is not even looked at.
  EXPECT_NO_THROW(VaultFile::fromJsonText(R"({"version":1,"shared":true,"members":"x",)"
                                          R"("encryption":{"iv":"i","tag":"t"},"data":"d"})"));
  // In the shared layout a null members value counts as absent, whereas an array there is a
  // TypeError in the error test below.
  const VaultFile noMembers = VaultFile::fromJsonText(
      R"({"version":2,"shared":true,"members":null,"encryption":{"iv":"i","tag":"t"},"data":"d"})");
  EXPECT_FALSE(noMembers.members.has_value());
}

// A slot may be empty. The role is read leniently: absent, unknown ("admin") and mistyped (3)
// values all become viewer without an error, while a mistyped email is refused.
TEST(VaultFileTest, MemberSlotDefaults) {
  const VaultFile file = VaultFile::fromJsonText(
      R"({"version":2,"shared":true,"encryption":{"iv":"i","tag":"t"},"data":"d","members":{)"
      R"("none":{},"unknown":{"role":"admin","email":"x@y"},"number":{"role":3},)"
      R"("editor":{"role":"editor","kdf":{"salt":"cw=="}}}})");
  const VaultMembers& members = *file.members;
  EXPECT_EQ(members.at("none"), VaultMember{});
  EXPECT_EQ(members.at("none").role, VaultMemberRole::viewer);
  EXPECT_EQ(members.at("unknown").role, VaultMemberRole::viewer);
  EXPECT_EQ(members.at("unknown").email, "x@y");
  EXPECT_EQ(members.at("number").role, VaultMemberRole::viewer);
  EXPECT_EQ(members.at("editor").role, VaultMemberRole::editor);
  EXPECT_EQ(members.at("editor").kdf, (VaultKdfConfig{.salt = "cw=="}));
  EXPECT_EQ(members.at("editor").wrappingEphemeralKey, std::nullopt);
}

// The writer drops the incomplete recovery set, so after reading it is gone altogether, including
// the values that were present. The wrapped vault key is a separate set and survives.
TEST(VaultFileTest, RecoveryEnabledWithoutItsKdfReadsBackAsDisabled) {
  VaultFile file = withRecovery(withWrappedKey(personalFile()));
  file.recoveryKdf.reset();
  const VaultFile read = VaultFile::fromJsonText(file.toJsonText());
  EXPECT_FALSE(read.recoveryEnabled);
  EXPECT_FALSE(read.recoveryWrappedVaultKey.has_value());
  EXPECT_TRUE(read.hasWrappedKey());
  // Only the JSON value true enables recovery.
  const VaultFile textTrue = VaultFile::fromJsonText(
      R"({"encryption":{"iv":"i","tag":"t"},"data":"d","recoveryEnabled":"true"})");
  EXPECT_FALSE(textTrue.recoveryEnabled);
}

// Integers are taken as milliseconds, ISO texts are converted to UTC, and all else gives 0 instead
// of an error. 23:13:20.123456+01:00 is 22:13:20.123456 UTC, and the microseconds are cut to .123.
// The cut goes towards the past: half a millisecond before 1970 gives -1, not 0. A number with a
// fraction part gives 0 even when it is whole, as in 1700000000123.0.
TEST(VaultFileTest, SyncLastModifiedAcceptsIntegersAndIsoTexts) {
  struct Case {
    std::string value;
    int64_t ms;
  };
  for (const Case& c : {
           Case{"1700000000123", 1700000000123},
           Case{"-5", -5},
           Case{R"("2023-11-14T22:13:20.123Z")", 1700000000123},
           Case{R"("2023-11-14T23:13:20.123456+01:00")", 1700000000123},
           Case{R"("1969-12-31T23:59:59.9995Z")", -1},
           Case{"1.5", 0},
           Case{"1700000000123.0", 0},
           Case{R"("gestern")", 0},
           Case{R"("")", 0},
           Case{"true", 0},
           Case{"{}", 0},
           Case{"null", 0},
       }) {
    // The value is pasted in as raw JSON, which is why the text cases carry their own quotes.
    const VaultFile file = VaultFile::fromJsonText(
        R"({"encryption":{"iv":"i","tag":"t"},"data":"d","sync":{"lastModified":)" + c.value +
        "}}");
    EXPECT_EQ(file.sync.lastModified, c.ms) << c.value;
    EXPECT_EQ(file.sync.deviceId, "");
    EXPECT_EQ(file.sync.checksum, "");
  }
}

// Many inputs have several faults, and the expected text shows which check comes first.
// {"kdf":{"memory":1}} lacks encryption and data as well but reports the salt, so the kdf is read
// before the encryption block is required; version and members come before it too. Encryption is
// then checked before data. Null counts as missing, while a value of the wrong type gives a
// TypeError naming the field and both types. An integer field refuses 1.0 as a fraction.
TEST(VaultFileTest, ReaderChecksInOrderWithItsErrorTexts) {
  const std::string enc = R"("encryption":{"iv":"i","tag":"t"})";
  struct Case {
    std::string json;
    std::string error;
  };
  const std::string noEncryption =
      "FormatException: VaultFile.fromJson: encryption block missing \u2014 blob may be corrupted";
  const std::string noData =
      "FormatException: VaultFile.fromJson: data field missing \u2014 blob may be corrupted";
  for (const Case& c : {
           Case{"{}", noEncryption},
           Case{R"({"data":"d"})", noEncryption},
           Case{R"({"encryption":null,"data":null})", noEncryption},
           Case{"{" + enc + "}", noData},
           Case{"{" + enc + R"(,"data":null})", noData},
           Case{R"({"kdf":{"memory":1}})", "FormatException: VaultKdfConfig: salt missing or null"},
           Case{"{" + enc + R"(,"data":"d","kdf":{"salt":null}})",
                "FormatException: VaultKdfConfig: salt missing or null"},
           Case{R"({"encryption":{"tag":"t"},"data":"d"})",
                "FormatException: VaultEncryptionConfig: iv missing or null"},
           Case{R"({"encryption":{"iv":"i","tag":null},"data":"d"})",
                "FormatException: VaultEncryptionConfig: tag missing or null"},
           Case{R"({"version":"1"})", "TypeError: VaultFile.version: expected integer, got string"},
           Case{R"({"version":1.0})",
                "TypeError: VaultFile.version: expected integer, got fraction"},
           Case{R"({"version":2,"shared":true,"members":[]})",
                "TypeError: VaultFile.members: expected object, got array"},
           Case{R"({"version":2,"shared":true,"members":{"u":"slot"}})",
                "TypeError: VaultFile.members.u: expected object, got string"},
           Case{R"({"version":2,"shared":true,"members":{"u":{"email":1}}})",
                "TypeError: VaultMember.email: expected string, got integer"},
           Case{R"({"kdf":"argon2id"})", "TypeError: VaultFile.kdf: expected object, got string"},
           Case{R"({"kdf":{"memory":"64 MiB","salt":"s"}})",
                "TypeError: VaultKdfConfig.memory: expected integer, got string"},
           Case{R"({"encryption":"aes","data":"d"})",
                "TypeError: VaultFile.encryption: expected object, got string"},
           Case{"{" + enc + R"(,"data":5})",
                "TypeError: VaultFile.data: expected string, got integer"},
           Case{"{" + enc + R"(,"data":"d","sync":[]})",
                "TypeError: VaultFile.sync: expected object, got array"},
           Case{"{" + enc + R"(,"data":"d","sync":{"deviceId":7}})",
                "TypeError: VaultSyncInfo.deviceId: expected string, got integer"},
           Case{"{" + enc + R"(,"data":"d","wrappingIv":false})",
                "TypeError: VaultFile.wrappingIv: expected string, got boolean"},
           Case{"{" + enc + R"(,"data":"d","recoveryTag":[]})",
                "TypeError: VaultFile.recoveryTag: expected string, got array"},
           Case{"{" + enc + R"(,"data":"d","recoveryKdf":{}})",
                "FormatException: VaultKdfConfig: salt missing or null"},
           Case{"[]", "FormatException: VaultFile: expected a JSON object, got array"},
       }) {
    EXPECT_EQ(testing::errorTextOf([&] { VaultFile::fromJsonText(c.json); }), c.error) << c.json;
  }
}

// The salt must differ between two calls because it is drawn anew each time; the other parameters
// are fixed.
TEST(VaultKdfConfigTest, CreateDefaultGivesFreshParameters) {
  const VaultKdfConfig first = VaultKdfConfig::createDefault();
  const VaultKdfConfig second = VaultKdfConfig::createDefault();
  EXPECT_EQ(first.algorithm, "argon2id");
  EXPECT_EQ(first.memory, 65536);
  EXPECT_EQ(first.iterations, 3);
  EXPECT_EQ(first.parallelism, 4);
  // Checks the decoded length, since 32 bytes take 44 characters in padded base64.
  EXPECT_EQ(platform::base64Decode(first.salt).size(), 32u);
  EXPECT_NE(first.salt, second.salt);
}

}  // namespace
}  // namespace brimlode::core
