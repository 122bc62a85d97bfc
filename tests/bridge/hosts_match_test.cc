/*
 * Checks by tables which hosts count as the same site and which entries are offered for a domain
 * or a package name. hostsMatch gets bare pairs of hosts; matchEntriesForDomain gets rows built in
 * memory, and its results are compared by title, so their order counts too.
 */
#include "bridge/hosts_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimlode::bridge {
namespace {

// One host must equal the other or lie below it at a dot, in either direction and in any letter
// case. Siblings don't match, nor does a public suffix such as co.uk with a name under it. An
// address matches only itself, though 0.0.1 is the textual tail of 10.0.0.1.
TEST(HostsMatchTest, SitesAndTheirSubdomainsMatchButNotNeighboursSuffixesOrAddresses) {
  struct Case {
    const char* a;
    const char* b;
    bool matches;
  };
  const Case cases[] = {
      {"www.example.com", "example.com", true},
      {"login.example.com", "example.com", true},
      {"example.com", "login.example.com", true},
      {"EXAMPLE.com", "example.COM", true},
      {"deep.login.bank.co.uk", "bank.co.uk", true},
      {"a.example.com", "b.example.com", false},
      {"co.uk", "bank.co.uk", false},
      {"bank.co.uk", "co.uk", false},
      {"com", "example.com", false},
      {"10.0.0.1", "0.0.1", false},
      {"10.0.0.1", "10.0.0.1", true},
      {"localhost", "a.localhost", false},
      {"localhost", "localhost", true},
      {"example.com", "example.org", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
    EXPECT_EQ(hostsMatch(c.a, c.b), c.matches);
  }
}

core::CrossVaultEntryRow rowWithWebsite(const char* title, std::optional<std::string> website) {
  core::CrossVaultEntryRow row;
  row.entry.title = title;
  row.entry.website = std::move(website);
  row.vaultId = "default";
  return row;
}

std::vector<std::string> titlesOf(const std::vector<core::CrossVaultEntryRow>& rows) {
  std::vector<std::string> titles;
  for (const auto& row : rows) titles.push_back(row.entry.title);
  return titles;
}

TEST(MatchEntriesForDomainTest, KeepsTheEntriesOfTheSiteInTheirOrder) {
  const std::vector<core::CrossVaultEntryRow> rows = {
      rowWithWebsite("Shop", "https://www.shop.example.com/cart"),
      rowWithWebsite("Ohne", std::nullopt),
      rowWithWebsite("Leer", ""),
      rowWithWebsite("Andere", "other.org"),
      rowWithWebsite("Login", "example.com/login"),
  };
  // A missing or empty website never matches, and scheme and path don't count.
  EXPECT_EQ(titlesOf(matchEntriesForDomain(rows, "example.com")),
            (std::vector<std::string>{"Shop", "Login"}));
  EXPECT_EQ(titlesOf(matchEntriesForDomain(rows, "www.example.com")),
            (std::vector<std::string>{"Shop", "Login"}));
  EXPECT_TRUE(matchEntriesForDomain(rows, "com").empty());
}

TEST(MatchEntriesForDomainTest, APackageNameMatchesTheReversedHost) {
  const std::vector<core::CrossVaultEntryRow> rows = {
      rowWithWebsite("Bank", "https://bank.example.com"),
      rowWithWebsite("Lokal", "http://localhost:8080"),
  };
  // Read backwards, com.example.bank is bank.example.com. Further labels such as .app are allowed,
  // but bankapp is another label altogether. The single label localhost matches nothing, even
  // though it reads the same reversed.
  EXPECT_EQ(titlesOf(matchEntriesForDomain(rows, "", "com.example.bank")),
            (std::vector<std::string>{"Bank"}));
  EXPECT_EQ(titlesOf(matchEntriesForDomain(rows, "", "com.example.bank.app")),
            (std::vector<std::string>{"Bank"}));
  EXPECT_TRUE(matchEntriesForDomain(rows, "", "com.example.bankapp").empty());
  EXPECT_TRUE(matchEntriesForDomain(rows, "", "localhost").empty());
}

}  // namespace
}  // namespace brimlode::bridge
