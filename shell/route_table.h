#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/route.h"

namespace brimlode::shell {

// The page a subsystem registers under a route name; it gets the route's argument.
using PageBuilder =
    std::function<std::unique_ptr<RouteScreen>(ScreenContext& context, const std::any& argument)>;

// The program's named routes: a fixed set of names, each opening a full-window page once the
// subsystem that builds the page has registered it.
class RouteTable {
 public:
  // The names that open a page without an argument, and those whose page is made from one.
  static bool isStaticName(const std::string& name);
  static bool isGeneratedName(const std::string& name);

  // Throws std::invalid_argument for a name outside the two sets.
  void registerPage(const std::string& name, PageBuilder build);

  // The builder of the page route, or nothing for an unknown name or one without a page yet.
  // "/entry/detail" and "/entry/edit" need the entry id as a text, "/sharing" takes an optional
  // invitation code text: another argument throws platform::TypeError.
  std::optional<RouteBuilder> resolve(const std::string& name, const std::any& argument) const;

 private:
  std::map<std::string, PageBuilder, std::less<>> pages_;
};

}  // namespace brimlode::shell
