#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/deep_link_source.h"

namespace brimlode::shell {

// The names on the session bus under which the first instance takes links: the bus name, the
// object path and interface of its one method "Open" (one text, the link), all derived from the
// application id.
struct LinkBusNames {
  std::string busName;
  std::string objectPath;
  std::string interfaceName;

  static LinkBusNames forApplication(const std::string& applicationId);
};

// The program's link source: the link it was started with, and, while it owns the bus name, every
// link a later start hands it. A caller of another user is refused. Links that arrive before
// anyone listens wait (at most 16).
class SessionBusLinkSource final : public DeepLinkSource {
 public:
  ~SessionBusLinkSource() override;
  SessionBusLinkSource(const SessionBusLinkSource&) = delete;
  SessionBusLinkSource& operator=(const SessionBusLinkSource&) = delete;

  platform::Task<std::optional<std::string>> initialLink() override;
  platform::Subscription listen(std::function<void(const std::string& link)> onLink,
                                std::function<void(const std::string& error)> onError) override;

  // The bus name is this process's: later starts hand their links here.
  bool ownsBusName() const;

  // What startWithLinks gives the source: its bus, names and registration.
  struct Native;
  SessionBusLinkSource(std::optional<std::string> initialLink, std::shared_ptr<Native> native);

 private:
  std::optional<std::string> initialLink_;
  std::shared_ptr<Native> native_;
};

// What a start does with its link: with the bus name owned by a running instance and a link in
// hand, it gives the link there and ends (`handedOver`); otherwise it runs with a source of its
// own, taking the bus name when it is free. Without a bus (`bus` null) it runs on its own.
struct LinkStart {
  bool handedOver = false;
  std::unique_ptr<SessionBusLinkSource> source;
};
LinkStart startWithLinks(GDBusConnection* bus, const std::string& applicationId,
                         std::optional<std::string> initialLink);

}  // namespace brimlode::shell
