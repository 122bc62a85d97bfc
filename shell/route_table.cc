/*
 * Maps a fixed set of route names to page builders. Registering accepts only names from the two
 * lists below; resolving checks the argument, looks up the page and binds both into a builder that
 * the navigator can run later.
 */
#include "shell/route_table.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "platform/brimlode_exception.h"
#include "platform/logger.h"

namespace brimlode::shell {

namespace {

constexpr std::array<std::string_view, 8> kStaticNames = {
    "/setup", "/unlock", "/home",         "/entry/new",
    "/sync",  "/import", "/breach-check", "/security-health"};
// Names in this list have their argument checked by checkArgument() when they are resolved.
constexpr std::array<std::string_view, 4> kGeneratedNames = {"/sharing", "/feedback",
                                                             "/entry/detail", "/entry/edit"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& names, const std::string& name) {
  for (std::string_view known : names) {
    if (known == name) return true;
  }
  return false;
}

void checkArgument(const std::string& name, const std::any& argument) {
  // An empty std::any has the type void and so is no text, and neither is a const char*; the
  // argument must hold a std::string.
  const bool isText = argument.type() == typeid(std::string);
  if ((name == "/entry/detail" || name == "/entry/edit") && !isText) {
    throw platform::TypeError("route " + name + " needs the entry id as a text argument");
  }
  if (name == "/sharing" && argument.has_value() && !isText) {
    throw platform::TypeError("route /sharing takes an invitation code text or nothing");
  }
}

}  // namespace

bool RouteTable::isStaticName(const std::string& name) { return contains(kStaticNames, name); }

bool RouteTable::isGeneratedName(const std::string& name) {
  return contains(kGeneratedNames, name);
}

void RouteTable::registerPage(const std::string& name, PageBuilder build) {
  if (!isStaticName(name) && !isGeneratedName(name)) {
    throw std::invalid_argument("not a route name: " + name);
  }
  // Registering a name again replaces its earlier builder.
  pages_[name] = std::move(build);
}

std::optional<RouteBuilder> RouteTable::resolve(const std::string& name,
                                                const std::any& argument) const {
  // Checked before the lookup, so a wrong argument throws even when no page is registered.
  if (isGeneratedName(name)) checkArgument(name, argument);
  auto page = pages_.find(name);
  if (page == pages_.end()) {
    platform::Logger("Navigator").info("no route " + name);
    return std::nullopt;
  }
  // The builder owns copies, so it does not depend on the table or the caller's argument
  // afterwards.
  PageBuilder build = page->second;
  std::any copy = argument;
  return RouteBuilder([build, copy](ScreenContext& context) { return build(context, copy); });
}

}  // namespace brimlode::shell
