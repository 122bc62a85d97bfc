/*
 * Checks the files that let a browser find the program: the native host manifests in the browsers'
 * folders and the bridge info file in the vault directory. Each test has a temporary home and a
 * temporary bundle, so what is written can be listed and compared. The manifest tests go from
 * finding the host program, through the extension ids that may use it, to the text that is
 * written. The info file tests look at its content and mode, and at what happens to a file or link
 * that already lies at its path.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bridge/bridge_info_file.h"
#include "bridge/native_host_manifests.h"
#include "bridge/reverse_domain_id.h"
#include "core/storage/vault_storage.h"
#include "tests/support/file_text.h"
#include "tests/support/main_loop.h"
#include "tests/support/python_script.h"
#include "tests/support/temp_home.h"

namespace brimlode::bridge {
namespace {

namespace fs = std::filesystem;
using testing::runUntilComplete;

// Ends in a slash, unlike the constant of the same name for the test clients: the manifest lists
// the origin in this form.
constexpr char kStoreOrigin[] = "chrome-extension://kmlpjdogbbcfnhaeiekgjmcdlnpfoaha/";
const char* const kBrowserFolders[] = {
    ".config/google-chrome/NativeMessagingHosts",
    ".config/chromium/NativeMessagingHosts",
    ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts",
    ".config/microsoft-edge/NativeMessagingHosts",
};

// Given the manifest's own text, the result differs only if the layout does. The values are
// checked separately after parsing.
std::string indentedByPython(const std::string& json) {
  return testing::runDebianPython(BRIMLODE_SOURCE_DIR "/tests/bridge/json_dumps_indented.py", json);
}

void makeProgram(const fs::path& path, mode_t mode = 0755) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  // The stream creates the file without execute bits and subject to the umask, so the exact mode
  // has to be set afterwards.
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The manifest files below the home, by folder.
std::vector<fs::path> manifestsBelow(const fs::path& home) {
  std::vector<fs::path> found;
  // The iterator would throw on a missing folder; a home without .config simply holds no
  // manifests.
  if (!fs::exists(home / ".config")) return found;
  for (const auto& item : fs::recursive_directory_iterator(home / ".config")) {
    if (item.path().extension() == ".json") found.push_back(item.path());
  }
  return found;
}

class PublishingTest : public ::testing::Test {
 protected:
  testing::TempHome home_;
  testing::TempDir bundle_;
  // Built from bundle_, which must therefore be declared first. Nothing creates the folder until
  // makeProgram does.
  fs::path programDirectory_ = bundle_.path() / "bin";
};

TEST_F(PublishingTest, AHostProgramBesideTheExecutableIsRegisteredWithEveryBrowser) {
  makeProgram(programDirectory_ / "brimlode_native_host");
  // The directory is passed as bin/./ while the manifest's path is compared without the dot, so
  // the path has to be normalised on the way.
  ASSERT_TRUE(runUntilComplete(
      installNativeMessagingHosts(programDirectory_ / "." / "", core::vaultDirectory())));

  ASSERT_EQ(manifestsBelow(home_.home()).size(), 4u);
  for (const char* folder : kBrowserFolders) {
    SCOPED_TRACE(folder);
    const std::string text =
        testing::readFileText(home_.home() / folder / (reverseDomainId() + ".json"));
    EXPECT_EQ(text, indentedByPython(text));
    // The ordered type keeps the keys as they stand in the file; the plain one would sort them and
    // hide a wrong order.
    const nlohmann::ordered_json manifest = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& item : manifest.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"name", "description", "path", "type", "allowed_origins"}));
    EXPECT_EQ(manifest["name"], reverseDomainId());
    EXPECT_EQ(manifest["description"], "Brimlode Password Manager - Native Messaging Host");
    EXPECT_EQ(manifest["path"], (programDirectory_ / "brimlode_native_host").string());
    EXPECT_EQ(manifest["type"], "stdio");
    EXPECT_EQ(manifest["allowed_origins"], nlohmann::ordered_json::array({kStoreOrigin}));
  }
}

TEST_F(PublishingTest, TheBundlesHostFolderIsFoundAsANormalisedPath) {
  // The program directory is bin inside the bundle, so this folder is reached through its parent.
  // Paths compare element by element, and a result that still held ".." would not be equal.
  const fs::path host = bundle_.path() / "browser_extension/native_host/brimlode_native_host";
  makeProgram(host);
  EXPECT_EQ(findNativeHostBinary(programDirectory_), host);
}

TEST_F(PublishingTest, AHostTheBrowsersMustNotStartIsNotRegistered) {
  struct Case {
    const char* name;
    std::optional<fs::path> program;  // below the bundle
    mode_t mode;
  };
  // 0775 and 0757 differ from the accepted 0755 only by a write bit for the group or for others,
  // and 0644 lacks the execute bits. Each of these is enough to refuse the program.
  const Case cases[] = {
      {"absent", std::nullopt, 0755},
      {"only below the working directory",
       "work/browser_extension/native_host/brimlode_native_host", 0755},
      {"group-writable", "bin/brimlode_native_host", 0775},
      {"world-writable", "bin/brimlode_native_host", 0757},
      {"not executable", "bin/brimlode_native_host", 0644},
  };
  const fs::path workingDirectory = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the program of the previous case, which would otherwise be found in this one.
    fs::remove_all(bundle_.path() / "bin");
    fs::create_directories(bundle_.path() / "work");
    if (c.program) makeProgram(bundle_.path() / *c.program, c.mode);
    // A search that started from the working directory would find the second case's program from
    // here.
    fs::current_path(bundle_.path() / "work");
    EXPECT_FALSE(
        runUntilComplete(installNativeMessagingHosts(programDirectory_, core::vaultDirectory())));
    // The working directory belongs to the whole process, so each round puts it back. The check
    // above is an EXPECT, so a failure there doesn't skip this.
    fs::current_path(workingDirectory);
    EXPECT_TRUE(manifestsBelow(home_.home()).empty());
  }
}

TEST_F(PublishingTest, WithoutAHomeNothingIsWritten) {
  const fs::path workingDirectory = fs::current_path();
  // With an empty HOME, a path joined to it would be relative and end up in the working directory.
  // That is moved into the bundle, where the last line can look for stray manifests.
  fs::current_path(bundle_.path());
  // The cast gives both elements the same type, which the braced list needs.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value == nullptr ? "unset" : "empty");
    if (value == nullptr) {
      ::unsetenv("HOME");
    } else {
      ::setenv("HOME", value, 1);
    }
    EXPECT_FALSE(writeNativeHostManifests(buildNativeHostManifest("/opt/host", {"x"})));
  }
  fs::current_path(workingDirectory);
  EXPECT_TRUE(manifestsBelow(bundle_.path()).empty());
}

TEST_F(PublishingTest, OnlyExtensionIdsFromTheListAreAllowedAfterTheStoreExtension) {
  const fs::path vault = core::vaultDirectory();
  std::ofstream(vault / ".bridge_ext_ids") << "# c\n\n  abcdefghijklmnopabcdefghijklmnop \n"
                                              "ponmlkjihgfedcbaponmlkjihgfedcba\n*\n../x\n";
  // The store extension comes first although the file doesn't list it. Spaces around an id are
  // trimmed, while the comment, the blank line, the star and the path-like line are dropped.
  EXPECT_EQ(readAllowedExtensionIds(vault),
            (std::vector<std::string>{"kmlpjdogbbcfnhaeiekgjmcdlnpfoaha",
                                      "abcdefghijklmnopabcdefghijklmnop",
                                      "ponmlkjihgfedcbaponmlkjihgfedcba"}));
  const nlohmann::json manifest =
      nlohmann::json::parse(buildNativeHostManifest("/opt/host", readAllowedExtensionIds(vault)));
  EXPECT_EQ(manifest["allowed_origins"].size(), 3u);
  EXPECT_EQ(manifest["allowed_origins"][0], kStoreOrigin);
}

struct FileStatus {
  bool regular;
  uid_t owner;
  mode_t mode;
};

// lstat doesn't follow links, so a symlink shows up as not regular. The mask 07777 drops the file
// type and keeps the permission bits with set-id and sticky.
FileStatus statusOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0);
  return {S_ISREG(info.st_mode), info.st_uid, info.st_mode & 07777};
}

TEST_F(PublishingTest, TheBridgeInfoFileIsPrivateAndHoldsTheBridgesValuesInOrder) {
  const std::string token = makeBridgeToken();
  // The shape of 32 bytes in URL-safe base64: 256 bits need 43 characters of 6 bits each, and one
  // = fills up to 44.
  EXPECT_TRUE(std::regex_match(token, std::regex("^[A-Za-z0-9_-]{43}=$")));
  EXPECT_NE(token, makeBridgeToken());
  runUntilComplete(writeBridgeInfoFile(43117, token));

  const fs::path path = core::vaultDirectory() / ".bridge_info";
  const FileStatus status = statusOf(path);
  EXPECT_TRUE(status.regular);
  EXPECT_EQ(status.owner, ::geteuid());
  EXPECT_EQ(status.mode, 0600u);
  const std::string text = testing::readFileText(path);
  const nlohmann::ordered_json info = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(text, info.dump()) << "compact";
  std::vector<std::string> keys;
  for (const auto& item : info.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"port", "token", "pid", "started"}));
  EXPECT_EQ(info["port"], 43117);
  EXPECT_EQ(info["token"], token);
  EXPECT_EQ(info["pid"], ::getpid());
  // The pattern ends right after three to six fractional digits, so the time carries no zone.
  EXPECT_TRUE(std::regex_match(info["started"].get<std::string>(),
                               std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3,6}$)")));

  removeBridgeInfoFile();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(PublishingTest, WhatLayAtTheBridgeInfoPathNeverExposesTheToken) {
  const fs::path path = core::vaultDirectory() / ".bridge_info";
  // An old file that others could read.
  std::ofstream(path) << "{\"port\":1}";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  runUntilComplete(writeBridgeInfoFile(1, makeBridgeToken()));
  // Writing into the existing file would have kept its 0644, as a creation mode applies only to
  // new files.
  EXPECT_EQ(statusOf(path).mode, 0600u);

  // A link to someone else's file: the link is replaced, the file stays as it was.
  const fs::path victim = home_.home() / "victim.txt";
  std::ofstream(victim) << "unangetastet";
  ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
  // create_symlink fails if something already lies at the path.
  fs::remove(path);
  fs::create_symlink(victim, path);
  const std::string token = makeBridgeToken();
  runUntilComplete(writeBridgeInfoFile(2, token));
  // Opening the path for writing would have followed the link and put the token into this file,
  // which others can read.
  EXPECT_EQ(testing::readFileText(victim), "unangetastet");
  EXPECT_EQ(statusOf(victim).mode, 0644u);
  EXPECT_TRUE(statusOf(path).regular);
  EXPECT_EQ(nlohmann::json::parse(testing::readFileText(path))["token"], token);
}

}  // namespace
}  // namespace brimlode::bridge
