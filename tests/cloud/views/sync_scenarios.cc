// The sync page: local only, the own cloud signed in, each drive to connect, waiting for its
// sign-in and connected, the banner of each failure kind, and a migration under way.
#include <optional>
#include <string>

#include "cloud/views/sync_settings_view.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views::gallery {
namespace {

using cloud::SyncErrorKind;
using cloud::SyncProviderSection;
using cloud::SyncSettingsSnapshot;
using cloud::SyncStatusView;
using core::SyncProvider;
using Kind = SyncProviderSection::Kind;

constexpr char kCloudHost[] = "api.pellix.de";

// Builds a complete snapshot from a provider and its section, and derives the status card from
// both, so that a scene cannot offer a sync without a connected back-end.
SyncSettingsSnapshot page(SyncProvider provider, SyncProviderSection section) {
  SyncSettingsSnapshot snapshot{.tiles = cloud::syncProviderTiles(kCloudHost, provider),
                                .section = std::move(section)};
  // The kind is read from snapshot.section because the parameter has been moved from by now.
  // Dropbox with driveConnected offers a sync and shows 09:05; Dropbox with driveConnect does not,
  // nor does the local provider with any section.
  snapshot.status = {.icon = SyncStatusView::Icon::synced,
                     .line = "Letzte Synchronisation: 09:05",
                     .offersSync = provider != SyncProvider::local &&
                                   (snapshot.section.kind == Kind::cloudAccount ||
                                    snapshot.section.kind == Kind::driveConnected)};
  // Replaces the whole status, not only the icon, so the time of a last run cannot remain on a
  // page that has no connection.
  if (!snapshot.status.offersSync) {
    snapshot.status = {.icon = SyncStatusView::Icon::neverSynced,
                       .line = "Noch nicht synchronisiert"};
  }
  return snapshot;
}

SyncSettingsSnapshot cloudSignedIn() {
  return page(SyncProvider::pellix,
              {.kind = Kind::cloudAccount, .accountLine = "anna.beispiel@example.de"});
}

// The provider has to be one with drive card texts. The error and the waiting flag are independent
// arguments; the scenes below set at most one of them.
SyncSettingsSnapshot drive(SyncProvider provider, Kind kind, bool waiting = false,
                           std::optional<std::string> error = std::nullopt) {
  return page(provider, {.kind = kind,
                         .drive = cloud::driveCardTexts(provider),
                         .error = std::move(error),
                         .waitingForSignIn = waiting});
}

// Starts from the signed-in page and replaces its status, so that the status card and the banner
// both tell of the failure. The message goes into the banner only; the status line is the same for
// every kind.
SyncSettingsSnapshot withBanner(SyncErrorKind kind, const std::string& message, int attempts) {
  SyncSettingsSnapshot snapshot = cloudSignedIn();
  snapshot.status = {.icon = SyncStatusView::Icon::error,
                     .line = "Fehler: Sync fehlgeschlagen. Bitte später erneut versuchen.",
                     .offersSync = true};
  snapshot.banner = cloud::syncErrorBanner(message, kind, attempts);
  return snapshot;
}

// The button that shows `text` (its own label or one of its labels).
Gtk::Widget* buttonShowing(Gtk::Widget& root, const std::string& text) {
  // A button is matched by the labels below it first and by its tooltip second, which also finds
  // one whose labels say something else. The text must match completely.
  if (auto* button = dynamic_cast<Gtk::Button*>(&root)) {
    for (Gtk::Label* label : testing::labelsBelow(*button)) {
      if (label->get_text() == text) return button;
    }
    if (button->get_tooltip_text() == text) return button;
  }
  // A button is a container too, so one that did not match is still searched below. The search
  // goes depth first and returns the first hit, or nullptr when nothing matches.
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* found = buttonShowing(*child, text)) return found;
    }
  }
  return nullptr;
}

// Turns a snapshot into a scene without any service behind it: the actions are empty, so pressing
// a button in the picture changes nothing.
GalleryScene syncScene(const SyncSettingsSnapshot& snapshot, const char* focused) {
  auto* view = Gtk::make_managed<cloud::views::SyncSettingsView>(
      cloud::views::SyncSettingsActions{.close = [] {},
                                        .chooseProvider = [](SyncProvider) {},
                                        .signOut = [] {},
                                        .connectDrive = [] {},
                                        .disconnectDrive = [] {},
                                        .syncNow = [] {},
                                        .retryNow = [] {},
                                        .dismissBanner = [] {}});
  // Called before render, because show_all would also reveal widgets that render had hidden.
  view->show_all();
  view->render(snapshot);
  // The button is looked up after render, once the texts of the snapshot are in place. Without a
  // name, or without a match, the scene gets no focused widget.
  return {view, focused != nullptr ? buttonShowing(*view, focused) : nullptr, nullptr};
}

// Objects at namespace scope are built during static initialisation, so the scene needs no call
// from elsewhere. The lambda builds the view only when it is invoked.
const GalleryRegistration local{{"sync-local", 480, 720, [](Gtk::Window&) {
                                   return syncScene(page(SyncProvider::local, {}), "Nur lokal");
                                 }}};
const GalleryRegistration cloudConnected{
    {"sync-cloud-connected", 480, 900,
     [](Gtk::Window&) { return syncScene(cloudSignedIn(), "Jetzt synchronisieren"); }}};

// The name becomes the middle of the scene names: "dropbox" gives sync-dropbox-connect,
// sync-dropbox-waiting and sync-dropbox-connected.
struct DriveScenario {
  const char* name;
  SyncProvider provider;
};
constexpr DriveScenario kDrives[] = {{"dropbox", SyncProvider::dropbox},
                                     {"gdrive", SyncProvider::gdrive},
                                     {"onedrive", SyncProvider::onedrive}};

// The lambda is called on the spot; the constant exists so that the loop runs during static
// initialisation. Three drives with three scenes each add nine scenarios.
const bool drivesRegistered = [] {
  for (const DriveScenario& entry : kDrives) {
    const std::string name = std::string("sync-") + entry.name;
    const SyncProvider provider = entry.provider;
    // Copied into a string of its own because the scene lambdas run after this iteration has
    // ended. They capture by value, and c_str() then points into the lambda's own copy.
    const std::string button = cloud::driveCardTexts(provider)->buttonLabel;
    // The connect card of the first drive shows a failed sign-in's error box.
    std::optional<std::string> error;
    if (provider == SyncProvider::dropbox) {
      error = "OAuth-Anmeldung fehlgeschlagen. Bitte erneut versuchen.";
    }
    galleryScenarios().push_back(
        {name + "-connect", 480, 900, [=](Gtk::Window&) {
           return syncScene(drive(provider, Kind::driveConnect, false, error), button.c_str());
         }});
    // While the page waits, the connect button carries another label and cannot be pressed, so the
    // focus goes to a provider tile.
    galleryScenarios().push_back({name + "-waiting", 480, 900, [=](Gtk::Window&) {
                                    return syncScene(drive(provider, Kind::driveConnect, true),
                                                     "Nur lokal");
                                  }});
    galleryScenarios().push_back({name + "-connected", 480, 900, [=](Gtk::Window&) {
                                    return syncScene(drive(provider, Kind::driveConnected),
                                                     "Trennen");
                                  }});
  }
  return true;
}();

// The message mentions 60s as fixed text; nothing is timed here. The last argument is the number
// of attempts handed to the banner.
const GalleryRegistration bannerTimeout{
    {"sync-banner-timeout", 480, 1100, [](Gtk::Window&) {
       return syncScene(
           withBanner(SyncErrorKind::timeout,
                      "Synchronisation hat zu lange gedauert (60s). Bitte erneut versuchen.", 1),
           "Jetzt erneut");
     }}};
const GalleryRegistration bannerNetwork{
    {"sync-banner-network", 480, 1100, [](Gtk::Window&) {
       return syncScene(withBanner(SyncErrorKind::network,
                                   "Keine Internetverbindung. Bitte Netzwerk prüfen.", 5),
                        "Später");
     }}};
// This kind is not retried and its banner has no "Jetzt erneut", so the focus goes to the button
// that hides it.
const GalleryRegistration bannerApplyFailed{
    {"sync-banner-apply-failed", 480, 1100, [](Gtk::Window&) {
       return syncScene(withBanner(SyncErrorKind::applyFailed, cloud::kApplyFailedMessage, 0),
                        "Verbergen");
     }}};
// The adjacent literals join into one message, which is why the pieces end with a space. It is the
// longest of the four banner texts.
const GalleryRegistration bannerUnknown{
    {"sync-banner-unknown", 480, 1100, [](Gtk::Window&) {
       return syncScene(
           withBanner(SyncErrorKind::unknown,
                      "Änderungen können erst gespeichert werden, wenn der Vault-Schlüssel "
                      "rotiert wurde. Öffne Vault-Sharing — die Rotation wird dort automatisch "
                      "durchgeführt.",
                      1),
           "Später");
     }}};
// Shows a running sync together with the migration notice, its bar at 0.4 of the full width. The
// sync button is insensitive during a run, so a tile has the focus.
const GalleryRegistration migration{{"sync-migration", 480, 1000, [](Gtk::Window&) {
                                       SyncSettingsSnapshot snapshot = cloudSignedIn();
                                       snapshot.status.syncing = true;
                                       snapshot.status.line = "Letzte Synchronisation: 09:05";
                                       snapshot.migration = 0.4;
                                       return syncScene(snapshot, "Pellix Cloud");
                                     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
