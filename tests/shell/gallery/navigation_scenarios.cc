// The window's shared parts: the four notification bars, a confirmation and a bottom sheet, each
// over a home page.
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <memory>
#include <optional>

#include "shell/app_theme.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/confirmation_dialog_view.h"
#include "shell/views/section_title.h"
#include "shell/views/widget_screen.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/support/virtual_clock.h"

namespace brimlode::shell::views::gallery {
namespace {

using core::SnackType;

// A window with its shell and a home page; the bars' timers never run.
struct Stage {
  // The route has to be registered before pushNamed() looks up "/home".
  explicit Stage(Gtk::Window& window) : shell(window, routes, clock, nullptr) {
    routes.registerPage("/home", [](ScreenContext&, const std::any&) {
      return std::make_unique<PlainWidgetScreen>("HomeScaffold", homePage);
    });
    home.emplace(shell.navigator().pushNamed("/home"));
  }

  // The widgets come from make_managed, so each one belongs to the container it is added to and
  // the raw pointers need no delete. The returned body has no parent yet; the screen that receives
  // it takes it from there.
  static Gtk::Widget* homePage() {
    auto* body = Gtk::make_managed<CenteredPageBody>();
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->property_margin() = 24;
    column->pack_start(*Gtk::make_managed<SectionTitle>("EINTRÄGE", std::nullopt, 0, 8),
                       Gtk::PACK_SHRINK);
    for (auto [title, detail] :
         {std::pair{"Online-Banking", "max.mustermann"}, std::pair{"E-Mail", "max@example.de"},
          std::pair{"Streaming", "familie.mustermann"}}) {
      auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
      card->get_style_context()->add_class(style::kCard);
      auto* name = Gtk::make_managed<Gtk::Label>(title);
      name->set_xalign(0);
      auto* user = Gtk::make_managed<Gtk::Label>(detail);
      user->set_xalign(0);
      user->get_style_context()->add_class(style::kSecondaryText);
      card->pack_start(*name, Gtk::PACK_SHRINK);
      card->pack_start(*user, Gtk::PACK_SHRINK);
      column->pack_start(*card, Gtk::PACK_SHRINK);
    }
    body->add(*column);
    body->show_all();
    return body;
  }

  // The clock and the routes come before the shell that is constructed with them, and the tasks
  // come after it. Destruction therefore starts with the tasks and ends with the clock.
  brimlode::testing::VirtualClock clock;
  RouteTable routes;
  WindowShell shell;
  // Optional because the task exists only once the constructor body has registered the route and
  // pushed the page.
  std::optional<platform::Task<Navigator::Result>> home;
  // Stays empty in the bar scenes; the confirmation and the sheet store their task here.
  std::optional<platform::Task<Navigator::Result>> modal;
};

// Without an action the bar shows its message alone, as in the success and warning scenes. The
// stage's constructor has already pushed the home page, so the bar appears over it.
GalleryScene barScene(Gtk::Window& window, const char* message, SnackType type,
                      std::optional<SnackAction> action = std::nullopt) {
  auto stage = std::make_shared<Stage>(window);
  stage->shell.snacks().show(message, type, std::move(action));
  // Both pointers are null: the shell has filled the window, and render() then leaves the focus as
  // the window has it.
  return {nullptr, nullptr, stage};
}

GalleryScene confirmationScene(Gtk::Window& window) {
  auto stage = std::make_shared<Stage>(window);
  // Storing the task keeps it alive with the stage; as a temporary it would be destroyed at the
  // end of this statement, before the window is rendered.
  stage->modal.emplace(
      stage->shell.navigator().push(RouteKind::dialog, {}, [](ScreenContext& context) {
        ConfirmationDialog question{"Tresor löschen?",
                                    "Der Tresor „Arbeit“ und alle seine Einträge werden "
                                    "unwiderruflich gelöscht.",
                                    "Abbrechen", "Löschen", true};
        return std::make_unique<PlainWidgetScreen>(
            "ConfirmationDialog", [&] { return buildConfirmationDialog(context, question); });
      }));
  return {nullptr, nullptr, stage};
}

// The label expands over all free width, which pushes the check mark to the right edge. Only the
// row marked `current` gets an image; the others end with the label.
Gtk::Widget* vaultRow(const char* name, bool current) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->property_margin_top() = 10;
  row->property_margin_bottom() = 10;
  auto* label = Gtk::make_managed<Gtk::Label>(name);
  label->set_xalign(0);
  // Packed to expand, unlike the image below, so names start at the same left edge with or without
  // a check mark.
  row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  if (current) {
    auto* check = Gtk::make_managed<Gtk::Image>();
    check->set_from_icon_name("object-select-symbolic", Gtk::ICON_SIZE_BUTTON);
    row->pack_end(*check, Gtk::PACK_SHRINK);
  }
  return row;
}

// The sheet is built from plain labels and has no connection to the theme setting, so "Dunkel"
// carries the check mark in the light picture too.
GalleryScene sheetScene(Gtk::Window& window) {
  auto stage = std::make_shared<Stage>(window);
  stage->modal.emplace(
      stage->shell.navigator().push(RouteKind::bottomSheet, {}, [](ScreenContext&) {
        return std::make_unique<PlainWidgetScreen>("SettingsPickerSheet", [] {
          auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
          column->pack_start(*Gtk::make_managed<SectionTitle>("DESIGN", std::nullopt, 0, 8),
                             Gtk::PACK_SHRINK);
          column->pack_start(*vaultRow("System", false), Gtk::PACK_SHRINK);
          column->pack_start(*vaultRow("Dunkel", true), Gtk::PACK_SHRINK);
          column->pack_start(*vaultRow("Hell", false), Gtk::PACK_SHRINK);
          column->show_all();
          return column;
        });
      }));
  return {nullptr, nullptr, stage};
}

const GalleryRegistration successBar{{"snack-success", 480, 720, [](Gtk::Window& window) {
                                        return barScene(window, "Eintrag gespeichert",
                                                        SnackType::success);
                                      }}};
// The action's callback is empty because the gallery presses nothing; the action is there so that
// its "Erneut" button is drawn.
const GalleryRegistration errorBar{
    {"snack-error", 480, 720, [](Gtk::Window& window) {
       return barScene(window, "Speichern fehlgeschlagen. Bitte erneut versuchen.",
                       SnackType::error, SnackAction{"Erneut", [] {}});
     }}};
const GalleryRegistration warningBar{
    {"snack-warning", 480, 720, [](Gtk::Window& window) {
       return barScene(window, "Keine Verbindung – Änderungen werden später synchronisiert",
                       SnackType::warning);
     }}};
const GalleryRegistration infoBar{{"snack-info", 480, 720, [](Gtk::Window& window) {
                                     return barScene(window, "Eintrag „E-Mail“ gelöscht",
                                                     SnackType::info,
                                                     SnackAction{"Rückgängig", [] {}});
                                   }}};
// These two functions already have the signature of `build` and are registered directly, while
// barScene needs its message and type filled in by a lambda.
const GalleryRegistration confirmation{{"confirmation-dialog", 480, 720, confirmationScene}};
const GalleryRegistration sheet{{"bottom-sheet", 480, 720, sheetScene}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
