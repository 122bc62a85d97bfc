// The one-time-code page with codes whose rings are red and green, and without codes; the
// generator with a history.
#include <memory>
#include <string>

#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/vault_ui/gallery/vault_stage.h"
#include "vault_ui/views/otp_generator_css.h"
#include "vault_ui/views/password_generator_view.h"
#include "vault_ui/views/totp_overview_view.h"

namespace brimlode::vault_ui::views::gallery {
namespace {

using namespace std::chrono_literals;

// Runs during static initialization, so the rules for both pages in this file are registered
// before a scene asks for them.
[[maybe_unused]] const bool cssAdded = [] {
  shell::addThemeCssExtension(otpGeneratorCss);
  return true;
}();

// 26 s into a period of 30 (4 left, red) and 26 s into one of 45 (19 left, green).
constexpr int64_t kAtSecond26 = 1'700'000'036'000'000;
// Two entries share this secret, so any difference between their codes comes from the digits and
// the period.
constexpr char kSecret[] = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// The periods of 30 and 45 both divide 1'700'000'010, so at second 1'700'000'036 each window is 26
// seconds old. That leaves 30 - 26 = 4 and 45 - 26 = 19 seconds, which gives one ring of each
// colour from a single clock. The third secret holds characters outside Base32 and stands for an
// entry without a usable code.
std::vector<core::VaultEntry> codeEntries() {
  return {{.id = "github",
           .title = "GitHub",
           .username = "max.mustermann",
           .otp = core::TotpConfig{.secret = kSecret},
           .category = "Entwicklung"},
          {.id = "bank",
           .title = "Online-Banking der Sparkasse Musterstadt",
           .username = "max@example.de",
           .otp = core::TotpConfig{.secret = kSecret, .digits = 8, .period = 45},
           .category = "Banking"},
          {.id = "alt", .title = "Alter Zugang", .otp = core::TotpConfig{.secret = "!!kaputt"}}};
}

// Starts the stage's clock at the chosen second and gives that same clock to the view twice. The
// virtual clock moves only when it is told to, so the rings stay where they are however long the
// drawing takes.
shell::views::gallery::GalleryScene codesScene(Gtk::Window& window,
                                               std::vector<core::VaultEntry> entries) {
  auto stage = std::make_shared<VaultStage>(window, entries, kAtSecond26);
  TotpOverviewView* page = stage->show<TotpOverviewView>([&](shell::ScreenContext& context) {
    return std::make_unique<TotpOverviewView>(context, stage->service, stage->clipboard_,
                                              stage->clock, stage->clock);
  });
  brimlode::testing::drainMainContext();
  // front() must not be called on an empty list, so the page without codes has no focus widget.
  Gtk::Widget* focus = page->tiles().empty() ? nullptr : page->tiles().front();
  return {nullptr, focus, stage};
}

shell::views::gallery::GalleryScene generatorScene(Gtk::Window& window) {
  auto stage = std::make_shared<VaultStage>(window, std::vector<core::VaultEntry>{});
  // The history goes into the vault's settings before the view is built, and the call is run to
  // completion, so the generator finds both items when it opens. The newer one comes first:
  // 1'699'990'000'000 before 1'699'900'000'000.
  brimlode::testing::runUntilComplete(stage->service.changeVault([](core::VaultData& data) {
    data.settings.generatorHistory = {{.password = "q7#Lm2!vRz9@Kp4Xw8sE",
                                       .generatedAt = 1'699'990'000'000,
                                       .length = 20,
                                       .charset = "Aa9!"},
                                      {.password = "kirschbaum4711",
                                       .generatedAt = 1'699'900'000'000,
                                       .length = 14,
                                       .charset = "-a9-"}};
  }));
  // The stage has no entries, since the generator scene needs only the settings, the clipboard and
  // the clock.
  PasswordGeneratorView* page =
      stage->show<PasswordGeneratorView>([&](shell::ScreenContext& context) {
        return std::make_unique<PasswordGeneratorView>(context, stage->service, stage->clipboard_,
                                                       stage->clock);
      });
  // Every look at the time is a second later: the meter's fade has ended when it is drawn.
  page->strengthMeter().setTimeSource([now = int64_t{0}]() mutable { return now += 1'000'000; });
  // Delays counted on the stage's clock pass only through this call, not through real waiting. It
  // has to follow the building of the view, which may start them, and the new time source, so that
  // a meter update set off here already reads from it. The drain then finishes what the timers
  // queued.
  stage->clock.advanceBy(700ms);
  brimlode::testing::drainMainContext();
  return {nullptr, &page->regenerateButton(), stage};
}

using shell::views::gallery::GalleryRegistration;
const GalleryRegistration codes{{"totp-overview-codes", 480, 720, [](Gtk::Window& window) {
                                   return codesScene(window, codeEntries());
                                 }}};
// The vault is not empty here: its one entry simply has no code. The page therefore has to filter
// it out and show its empty state.
const GalleryRegistration noCodes{{"totp-overview-empty", 480, 720, [](Gtk::Window& window) {
                                     return codesScene(window, {{.id = "x", .title = "Ohne"}});
                                   }}};
// Needs no arguments beyond the window, as the history is fixed inside generatorScene.
const GalleryRegistration generator{
    {"password-generator", 480, 1200, [](Gtk::Window& window) { return generatorScene(window); }}};

}  // namespace
}  // namespace brimlode::vault_ui::views::gallery
