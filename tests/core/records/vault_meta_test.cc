/*
 * Pins the JSON form, the defaults, the validation and the equality of a vault's descriptive
 * record. The fixture fixes the local time zone, because createdAt can be local or UTC and a local
 * time is written without an offset. The id becomes part of a file name, so both the reader and
 * fileName() refuse an id that would not be a valid one.
 */
#include "core/records/vault_meta.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/records/json_text.h"
#include "platform/brimlode_exception.h"
#include "tests/core/support/read_error.h"
#include "tests/core/support/record_json.h"

namespace brimlode::core {
namespace {

using platform::DateTime;

// Makes local times the same on every machine. The 1 lets setenv replace a TZ that is already set,
// and tzset makes the C library take up the new value.
class VaultMetaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
};

// 2024-03-05T12:34:56.789Z
constexpr int64_t kMarch5 = 1'709'642'096'789'000;

TEST_F(VaultMetaTest, WriterOrderAndOmittedKeys) {
  // The 5 extra microseconds force six decimals, .789005; the plain record below has whole
  // milliseconds and gets three. The Z marks UTC.
  const VaultMeta full{.id = "3f1c",
                       .name = "Familie",
                       .createdAt = DateTime(kMarch5 + 5, DateTime::Zone::utc),
                       .isDefault = false,
                       .isShared = true,
                       .sharedVaultId = "sv-1",
                       .ownerEmail = "owner@example.org",
                       .role = "editor",
                       .userId = "u-7",
                       .isFirmVault = true,
                       .firmenkundeId = "fk-9"};
  EXPECT_EQ(toCompactJson(full.toJson()),
            R"({"id":"3f1c","name":"Familie","createdAt":"2024-03-05T12:34:56.789005Z",)"
            R"("isDefault":false,"isShared":true,"sharedVaultId":"sv-1",)"
            R"("ownerEmail":"owner@example.org","role":"editor","userId":"u-7",)"
            R"("isFirmVault":true,"firmenkundeId":"fk-9"})");
  // The same instant written as local time is 13:34:56.789, since Berlin is one hour ahead of UTC
  // in early March, and it has no suffix. isShared and isFirmVault are omitted when false, but
  // isDefault is written either way, as the full record shows.
  const VaultMeta plain{.id = "default",
                        .name = "Standard",
                        .createdAt = DateTime(kMarch5, DateTime::Zone::local),
                        .isDefault = true};
  EXPECT_EQ(toCompactJson(plain.toJson()),
            R"({"id":"default","name":"Standard","createdAt":"2024-03-05T13:34:56.789",)"
            R"("isDefault":true})");
}

TEST_F(VaultMetaTest, RoundTripKeepsInstantAndZoneKind) {
  // The kind of zone has to survive as well, because two times at the same instant in different
  // zones make records unequal. The middle value checks that microseconds are not cut off.
  for (const DateTime createdAt :
       {DateTime(kMarch5, DateTime::Zone::utc), DateTime(kMarch5 + 123, DateTime::Zone::local),
        DateTime(0, DateTime::Zone::local)}) {
    const VaultMeta meta{.id = "a", .name = "A", .createdAt = createdAt, .userId = "u"};
    EXPECT_EQ(testing::readRecord<VaultMeta>(meta.toJson()), meta) << createdAt.toIso8601();
  }
}

TEST_F(VaultMetaTest, ReaderDefaults) {
  const VaultMeta meta = testing::readRecord<VaultMeta>(Json::parse(R"({"id":"x","name":"X"})"));
  EXPECT_EQ(meta.createdAt, DateTime(0, DateTime::Zone::local));
  EXPECT_FALSE(meta.isDefault);
  EXPECT_FALSE(meta.isShared);
  EXPECT_FALSE(meta.isFirmVault);
  EXPECT_FALSE(meta.sharedVaultId || meta.ownerEmail || meta.role || meta.userId ||
               meta.firmenkundeId);
  // A createdAt that is null or cannot be read as a date, such as 30 February, gives the epoch in
  // local time and does not fail the read. A value that is no string at all does fail, as
  // ReaderErrors shows.
  for (const char* createdAt : {R"("gestern")", R"("")", R"("2024-02-30T00:00:00")", "null"}) {
    const std::string text = std::string(R"({"id":"x","name":"X","createdAt":)") + createdAt + "}";
    EXPECT_EQ(testing::readRecord<VaultMeta>(Json::parse(text)).createdAt,
              DateTime(0, DateTime::Zone::local))
        << createdAt;
  }
  // A text with an offset is converted to UTC: 14:34:56.789 at +02:00 is 12:34:56.789Z, and the
  // result is of the UTC kind, not local.
  EXPECT_EQ(testing::readRecord<VaultMeta>(
                Json::parse(R"({"id":"x","name":"X","createdAt":"2024-03-05T14:34:56.789+02:00"})"))
                .createdAt,
            DateTime(kMarch5, DateTime::Zone::utc));
}

TEST_F(VaultMetaTest, ReaderErrors) {
  struct Case {
    const char* json;
    const char* error;
  };
  for (const Case& c : {
           Case{R"({"name":"X"})", "FormatException: VaultMeta: id missing"},
           Case{R"({"id":null,"name":"X"})", "FormatException: VaultMeta: id missing"},
           Case{R"({"id":"x"})", "FormatException: VaultMeta: name missing"},
           Case{R"({"id":7,"name":"X"})", "TypeError: VaultMeta.id: expected string, got integer"},
           Case{R"({"id":"x","name":"X","createdAt":1700000000000})",
                "TypeError: VaultMeta.createdAt: expected string, got integer"},
           Case{R"({"id":"x","name":"X","isShared":"true"})",
                "TypeError: VaultMeta.isShared: expected boolean, got string"},
           Case{R"({"id":"../../.bashrc","name":"X"})",
                "FormatException: VaultMeta: id is not a valid file name"},
           Case{R"({"id":"a\\b","name":"X"})",
                "FormatException: VaultMeta: id is not a valid file name"},
           Case{R"({"id":"..","name":"X"})",
                "FormatException: VaultMeta: id is not a valid file name"},
           Case{R"({"id":"","name":"X"})",
                "FormatException: VaultMeta: id is not a valid file name"},
           Case{R"({"id":"a\u0000b","name":"X"})",
                "FormatException: VaultMeta: id is not a valid file name"},
       }) {
    EXPECT_EQ(testing::errorTextOf([&] { testing::readRecord<VaultMeta>(Json::parse(c.json)); }),
              c.error)
        << c.json;
  }
}

TEST_F(VaultMetaTest, FileNameAndEquality) {
  EXPECT_EQ((VaultMeta{.id = "default", .name = "Standard"}.fileName()), "default.brimlode");
  EXPECT_EQ((VaultMeta{.id = "0f8fad5b-d9cb-469f-a165-70867728950e"}.fileName()),
            "0f8fad5b-d9cb-469f-a165-70867728950e.brimlode");
  // This record was built in code and never passed the reader, so fileName() has to check the id
  // itself.
  EXPECT_THROW((VaultMeta{.id = "../x"}.fileName()), platform::FormatError);

  const VaultMeta base{.id = "a", .name = "A", .createdAt = DateTime(5, DateTime::Zone::utc)};
  VaultMeta renamed = base;
  renamed.name = "B";
  VaultMeta otherZone = base;
  otherZone.createdAt = DateTime(5, DateTime::Zone::local);
  VaultMeta withUser = base;
  withUser.userId = "u";
  EXPECT_EQ(base, VaultMeta(base));
  // Unlike entries, these records also differ when just the name, the zone of createdAt or the
  // userId changes, even with the same id.
  for (const VaultMeta& different : {renamed, otherZone, withUser}) EXPECT_NE(base, different);
}

}  // namespace
}  // namespace brimlode::core
