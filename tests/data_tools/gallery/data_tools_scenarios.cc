// The security health screen (a report, the empty state) and the breach check (idle, running,
// results), drawn from fixture views.
#include <memory>

#include "data_tools/views/breach_check_view.h"
#include "data_tools/views/security_health_view.h"
#include "tests/data_tools/views/fixture_views.h"
#include "tests/data_tools/views/widgets_below.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views::gallery {
namespace {

using data_tools::views::BreachCheckPanel;
using data_tools::views::HealthSectionCard;
using data_tools::views::SecurityHealthView;

// The row callback does nothing, since a scene is only drawn. The cards are looked up after
// render, so the search sees them as the model left them. The first card found gives its header as
// the focus widget; without any card the focus stays null.
GalleryScene healthScene(const data_tools::HealthScreenView& model, bool expanded) {
  auto* view = Gtk::make_managed<SecurityHealthView>([](const data_tools::HealthRow&) {});
  view->render(model);
  Gtk::Widget* focus = nullptr;
  for (HealthSectionCard* card : data_tools::testing::widgetsBelow<HealthSectionCard>(*view)) {
    card->setExpanded(expanded);
    if (focus == nullptr) focus = &card->header();
  }
  return {view, focus, nullptr};
}

// All three actions are stubs. `focused` is the visible German label of the button to focus, so it
// has to match a button that the panel shows for this model, and the lookup has to follow render.
GalleryScene breachScene(const data_tools::BreachCheckView& model, const char* focused) {
  auto* panel = Gtk::make_managed<BreachCheckPanel>(data_tools::views::BreachCheckActions{
      .start = [] {}, .cancel = [] {}, .changePassword = [](const auto&) {}});
  panel->render(model);
  return {panel, testing::buttonLabelled(*panel, focused), nullptr};
}

// The lambda builds the widgets only when it is called with a window, so it creates none while
// this namespace-scope constant is initialised.
const GalleryRegistration healthReport{
    {"security-health-report", 480, 1100,
     [](Gtk::Window&) { return healthScene(data_tools::testing::healthReportFixture(), true); }}};
const GalleryRegistration healthEmpty{
    {"security-health-empty", 480, 560, [](Gtk::Window&) {
       return healthScene({.kind = data_tools::HealthScreenView::Kind::empty}, false);
     }}};
const GalleryRegistration breachIdle{{"breach-check-idle", 480, 720, [](Gtk::Window&) {
                                        // A default-constructed model stands for the check that
                                        // has not been started.
                                        return breachScene({}, "Prüfung starten");
                                      }}};
const GalleryRegistration breachRunning{
    {"breach-check-running", 480, 900, [](Gtk::Window&) {
       // The fixture's flag chooses between the running check (true) and the finished results
       // (false).
       return breachScene(data_tools::testing::breachResultsFixture(true), "Abbrechen");
     }}};
const GalleryRegistration breachResults{
    {"breach-check-results", 480, 1000, [](Gtk::Window&) {
       return breachScene(data_tools::testing::breachResultsFixture(false), "Passwort ändern");
     }}};

}  // namespace
}  // namespace brimlode::shell::views::gallery
