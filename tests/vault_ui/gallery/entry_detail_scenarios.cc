// The entry detail: an entry with every part, a minimal one, and one whose TOTP secret does not
// decode.
#include <memory>
#include <string>

#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/vault_ui/gallery/vault_stage.h"
#include "vault_ui/views/entry_detail_view.h"

namespace brimlode::vault_ui::views::gallery {
namespace {

using core::FieldType;

// 59 s after the epoch's minute: the ring shows its last second.
constexpr int64_t kAtSecond59 = 1'700'000'039'000'000;

// The id is the link between the stage and the view: the view is built with "bank" alone and has
// to find the rest of this entry in the stage's vault. The three custom fields each have a
// different type, and PIN is the one marked hidden.
core::VaultEntry fullEntry() {
  return {
      .id = "bank",
      .title = "Online-Banking",
      .username = "max.mustermann",
      .password = "Sommer-Regen-2024!x",
      .email = "max@example.de",
      .website = "https://bank.example.de/login",
      .otp = core::TotpConfig{.secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"},
      .notes = "Kundennummer steht auf der Karte.\nPIN nie weitergeben.",
      .customFields = {{.label = "PIN", .value = "4711", .hidden = true, .type = FieldType::pin},
                       {.label = "Hotline", .value = "+49 30 123456", .type = FieldType::phone},
                       {.label = "Portal", .value = "portal.example.de", .type = FieldType::url}},
      .category = "Banking",
      .tags = {"finanzen", "wichtig"},
      .favorite = true,
      .createdAt = 1'690'000'000'000,
      .modifiedAt = 1'699'000'000'000,
      .passwordChangedAt = 1'680'000'000'000};
}

// Puts the one entry into a fresh stage, builds the detail view on the same service and clipboard,
// and settles the page before handing it over. The returned scene holds the stage by shared
// pointer. The shell, and with it the view and the focused button, lives inside that stage, so
// dropping the pointer would leave the focus pointer dangling.
shell::views::gallery::GalleryScene detailScene(Gtk::Window& window, core::VaultEntry entry) {
  const std::string id = entry.id;
  auto stage =
      std::make_shared<VaultStage>(window, std::vector<core::VaultEntry>{entry}, kAtSecond59);
  // The builder captures locals by reference and fills the pointer that show() returns, so it has
  // to run before show() comes back. The next statement already dereferences the result.
  EntryDetailView* detail = stage->show<EntryDetailView>([&](shell::ScreenContext& context) {
    return std::make_unique<EntryDetailView>(
        context, EntryDetailServices{stage->service, stage->clipboard_, stage->clock, stage->clock},
        id);
  });
  // The picture shows the strength meter after its fade.
  if (PasswordDisplay* password = detail->passwordDisplay()) {
    // A constant 2^60, about 1.15e18, lies far beyond the stage clock's 1.7e15, so time measured
    // from any ordinary start counts as long past. The pointer is checked first because a view may
    // have no password display.
    password->strengthMeter().setTimeSource([] { return int64_t{1} << 60; });
  }
  // Work the view has queued on the main loop runs here, so the picture does not depend on how far
  // the loop happened to get.
  brimlode::testing::drainMainContext();
  return {nullptr, &detail->favoriteButton(), stage};
}

using shell::views::gallery::GalleryRegistration;
// The registration is built during static initialization, but its lambda only runs once it is
// given a window. No stage or vault folder exists before that.
const GalleryRegistration full{{"entry-detail-full", 480, 1100, [](Gtk::Window& window) {
                                  return detailScene(window, fullEntry());
                                }}};
// Every member not named here keeps its default, so there is no password, code or custom field.
// The scene shows how the page closes up around absent parts.
const GalleryRegistration minimal{{"entry-detail-minimal", 480, 720, [](Gtk::Window& window) {
                                     return detailScene(
                                         window, core::VaultEntry{.id = "notiz",
                                                                  .title = "Nur ein Titel",
                                                                  .createdAt = 1'690'000'000'000,
                                                                  .modifiedAt = 1'690'000'000'000});
                                   }}};
// Base32 uses the letters A to Z and the digits 2 to 7. The exclamation marks and the space fall
// outside that, so no key can be decoded from this text.
const GalleryRegistration brokenTotp{
    {"entry-detail-broken-totp", 480, 720, [](Gtk::Window& window) {
       return detailScene(window,
                          core::VaultEntry{.id = "kaputt",
                                           .title = "Alter Zugang",
                                           .username = "admin",
                                           .otp = core::TotpConfig{.secret = "!!nicht base32"},
                                           .createdAt = 1'690'000'000'000,
                                           .modifiedAt = 1'690'000'000'000});
     }}};

}  // namespace
}  // namespace brimlode::vault_ui::views::gallery
