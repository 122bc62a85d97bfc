// bin/cloud-fakes on the build's fixed loopback ports: its control API seeds a fake, scripts a
// route's next answer, logs the requests and resets every fake; bad orders are refused.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/cloud_fakes_process.h"

namespace brimlode::testing {
namespace {

// The steps build on each other: the seeded file and the logged requests must be there before the
// reset for its empty results to mean anything.
TEST(CloudFakesTest, TheControlApiSeedsScriptsLogsAndResetsTheFakes) {
  CloudFakesProcess fakes;
  const std::string host = BRIMLODE_CLOUD_API_HOST;
  // The host is fixed at build time, so the fake has to listen on exactly that port for the
  // program to reach it.
  EXPECT_EQ(host, "localhost:" + std::to_string(fakes.ports().at("cloud").get<int>()));

  fakes.control("POST", "state",
                {{"fake", "dropbox"}, {"files", {{"/Apps/Brimlode/vaults.json", "{}"}}}});
  EXPECT_EQ(nlohmann::json::parse(fakes.control("GET", "state?fake=dropbox"))["files"],
            (nlohmann::json{{"/Apps/Brimlode/vaults.json", "{}"}}));

  // The script holds for one answer: the first request gets 503, the second 401.
  fakes.control("POST", "script",
                {{"fake", "dropbox"},
                 {"method", "POST"},
                 {"path", "/2/users/get_current_account"},
                 {"status", 503},
                 {"body", "busy"}});
  const CloudFakesProcess::Answer scripted =
      fakes.request("dropbox", "POST", "/2/users/get_current_account");
  EXPECT_EQ(scripted.status, 503);
  EXPECT_EQ(scripted.body, "busy");
  // Then the route's own answer: no bearer.
  EXPECT_EQ(fakes.request("dropbox", "POST", "/2/users/get_current_account").status, 401);
  const nlohmann::json log = nlohmann::json::parse(fakes.control("GET", "log?fake=dropbox"));
  // The scripted answer and the route's own are both logged, while the control requests are not
  // counted among them.
  ASSERT_EQ(log["requests"].size(), 2u);
  EXPECT_EQ(log["requests"][1]["path"], "/2/users/get_current_account");

  fakes.control("POST", "reset");
  // The reset must empty the files as well as the log, so both are asked for again.
  EXPECT_EQ(nlohmann::json::parse(fakes.control("GET", "state?fake=dropbox"))["files"],
            nlohmann::json::object());
  EXPECT_EQ(nlohmann::json::parse(fakes.control("GET", "log?fake=dropbox"))["requests"],
            nlohmann::json::array());
}

TEST(CloudFakesTest, BadOrdersAreRefusedAndTheOwnCloudRelaysARedirectAsTheProgramsLink) {
  CloudFakesProcess fakes;
  // These go through request() because control() would throw on the refusals that are expected
  // here.
  EXPECT_EQ(fakes.request("control", "GET", "/__fake/state?fake=nirgends").status, 404);
  // The body names no fake, so there is nothing to apply the files to.
  EXPECT_EQ(fakes.request("control", "POST", "/__fake/state", {{"files", {}}}).status, 400);
  EXPECT_EQ(fakes.request("control", "POST", "/__fake/unbekannt").status, 404);

  const CloudFakesProcess::Answer relayed =
      fakes.request("cloud", "GET", "/oauth/dropbox?code=A&state=B");
  EXPECT_EQ(relayed.status, 302);
  // curl is not told to follow redirects, so the program's link stays readable in the Location
  // header, with the query carried over unchanged.
  EXPECT_EQ(relayed.location, "brimlode://oauth/dropbox?code=A&state=B");
  const nlohmann::json log = nlohmann::json::parse(fakes.control("GET", "log?fake=cloud"));
  ASSERT_EQ(log["requests"].size(), 1u);
  EXPECT_EQ(log["requests"][0]["query"], "code=A&state=B");
}

}  // namespace
}  // namespace brimlode::testing
