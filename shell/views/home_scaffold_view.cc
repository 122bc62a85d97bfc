/*
 * Runs the home screen: a stack of pages and two sets of destination buttons, one in the rail and
 * one in the bar, all following one controller. A click goes to the controller, whose change
 * notice leads to render(), which updates both sets, the badges and the visible page. Separately,
 * each allocation reports a width to onWidth(), which decides which set is shown. Buttons, pages
 * and stack names share one index, the position among the destinations that have a factory.
 */
#include "shell/views/home_scaffold_view.h"

#include <gtkmm/overlay.h>

#include "platform/async/main_context.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/views/browser_extension_dialog_view.h"

namespace brimlode::shell::views {

namespace {

// The order here is the order of the destinations in the navigation and of the pages in the stack.
constexpr std::array<HomeDestination, 4> kAllDestinations = {
    HomeDestination::vault, HomeDestination::otp, HomeDestination::generator,
    HomeDestination::settings};

// The constructor adds pages under these names and render() selects by them, so both must go
// through this function; index 2 gives "page-2".
std::string stackName(int index) { return "page-" + std::to_string(index); }

}  // namespace

const StartPageFactory& HomePageFactories::of(HomeDestination destination) const {
  switch (destination) {
    case HomeDestination::vault:
      return vault;
    case HomeDestination::otp:
      return otp;
    case HomeDestination::generator:
      return generator;
    case HomeDestination::settings:
      // Leaves the switch for the return at the end, so that every path returns a factory.
      break;
  }
  return settings;
}

// The scaffold's box, which picks the navigation for the width of its window at every
// allocation, before its children are placed.
class HomeScaffoldView::Layout final : public Gtk::Box {
 public:
  explicit Layout(std::function<void(int)> onWidth)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), onWidth_(std::move(onWidth)) {}

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override {
    // For a widget that is not yet in a window, get_toplevel() gives the topmost ancestor or the
    // widget itself, so the result has to be tested. Without a window the box's own width decides.
    const Gtk::Widget* window = get_toplevel();
    onWidth_(window != nullptr && window->get_is_toplevel() ? window->get_allocated_width()
                                                            : allocation.get_width());
    Gtk::Box::on_size_allocate(allocation);
  }

 private:
  std::function<void(int)> onWidth_;
};

HomeScaffoldView::HomeScaffoldView(ScreenContext& context, const HomePageFactories& pages,
                                   HomeStartTasks tasks)
    : context_(context), box_(Gtk::make_managed<Layout>([this](int width) { onWidth(width); })) {
  std::vector<HomeDestination> present;
  for (HomeDestination destination : kAllDestinations) {
    // An empty factory drops its destination, and the later ones move up: without the OTP page the
    // generator has index 1, not 2.
    if (pages.of(destination)) present.push_back(destination);
  }
  // The controller has to exist before the buttons are built, because buildDestination() reads its
  // destinations.
  controller_.emplace(
      context, present, std::move(tasks),
      HomeScaffold::ViewHooks{
          .afterNextFrame =
              [this](std::function<void()> callback) { afterNextFrame(std::move(callback)); },
          .showBrowserExtensionDialog = [this] { showBrowserExtensionDialog(); },
      });

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  rail_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  rail_->get_style_context()->add_class(style::kNavigationRail);
  divider_ = Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL);
  divider_->set_size_request(1, -1);
  stack_ = Gtk::make_managed<Gtk::Stack>();
  stack_->set_hexpand(true);
  stack_->set_vexpand(true);
  bar_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  bar_->get_style_context()->add_class(style::kNavigationBar);
  row->pack_start(*rail_, Gtk::PACK_SHRINK);
  row->pack_start(*divider_, Gtk::PACK_SHRINK);
  row->pack_start(*stack_, Gtk::PACK_EXPAND_WIDGET);
  box_->pack_start(*row, Gtk::PACK_EXPAND_WIDGET);
  box_->pack_start(*bar_, Gtk::PACK_SHRINK);

  for (int index = 0; index < static_cast<int>(present.size()); ++index) {
    pages_.push_back(pages.of(present[index])(context));
    stack_->add(pages_.back()->widget(), stackName(index));
    railButtons_.push_back(buildDestination(index, *rail_, Gtk::ORIENTATION_VERTICAL));
    barButtons_.push_back(buildDestination(index, *bar_, Gtk::ORIENTATION_VERTICAL));
    barButtons_.back().button->set_hexpand(true);
  }
  // This must come before the flags below: show_all() skips a flagged widget together with its
  // children, so the buttons inside the rail and the bar would stay hidden.
  box_->show_all();
  // Which navigation shows is the layout's choice, not that of a show_all() from outside.
  rail_->set_no_show_all(true);
  divider_->set_no_show_all(true);
  bar_->set_no_show_all(true);
  for (const std::vector<Destination>* buttons : {&railButtons_, &barButtons_}) {
    for (const Destination& destination : *buttons) destination.badge->set_no_show_all(true);
  }
  // Needed once by hand: wide_ starts as false, so a first narrow width is no change for
  // onWidth(), and the rail would stay visible beside the bar.
  applyLayout();
  changes_ = controller_->addListener([this] { render(); });
  render();
  // Started last, when the widgets are drawn and the listener is in place, so that changes it
  // causes reach render().
  controller_->start();
}

HomeScaffoldView::~HomeScaffoldView() { dispose(); }

void HomeScaffoldView::dispose() {
  // The empty controller marks a view that has been disposed, so the destructor's call after an
  // earlier one does nothing and the pages are disposed once. After this, controller() must not be
  // used.
  if (!controller_) return;
  changes_ = {};
  // The controller goes before the pages are disposed. Button handlers and render() test for it,
  // so signals arriving from here on have no effect.
  controller_.reset();
  for (const std::unique_ptr<WidgetScreen>& page : pages_) page->dispose();
}

HomeScaffoldView::Destination HomeScaffoldView::buildDestination(int index, Gtk::Box& into,
                                                                 Gtk::Orientation orientation) {
  const HomeDestinationLook& look = homeDestinationLook(controller_->destinations()[index]);
  auto* button = Gtk::make_managed<Gtk::ToggleButton>();
  button->get_style_context()->add_class(style::kNavigationDestination);
  button->get_accessible()->set_name(look.label);
  auto* content = Gtk::make_managed<Gtk::Box>(orientation, 4);
  auto* iconBox = Gtk::make_managed<Gtk::Overlay>();
  iconBox->set_halign(Gtk::ALIGN_CENTER);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_pixel_size(24);
  icon->set_margin_start(10);
  icon->set_margin_end(10);
  iconBox->add(*icon);
  auto* badge = Gtk::make_managed<Gtk::Label>();
  badge->get_style_context()->add_class(style::kNavigationBadge);
  badge->set_halign(Gtk::ALIGN_END);
  badge->set_valign(Gtk::ALIGN_START);
  iconBox->add_overlay(*badge);
  content->pack_start(*iconBox, Gtk::PACK_SHRINK);
  content->pack_start(*Gtk::make_managed<Gtk::Label>(look.label), Gtk::PACK_SHRINK);
  button->add(*content);
  // The signal also fires when render() calls set_active(); rendering_ tells those changes from
  // clicks and so prevents a loop.
  button->signal_toggled().connect([this, index] {
    if (rendering_ || !controller_) return;
    // A click on the selected destination keeps it selected.
    if (index == controller_->selectedIndex()) {
      // The click has already switched the toggle button off, and the controller's selection
      // doesn't change, so the button is set active again here.
      render();
    } else {
      controller_->selectDestination(index);
    }
  });
  into.pack_start(*button, Gtk::PACK_SHRINK);
  return Destination{button, icon, badge};
}

Gtk::ToggleButton& HomeScaffoldView::destinationButton(int index, bool inRail) {
  return *(inRail ? railButtons_ : barButtons_)[index].button;
}

Gtk::Label& HomeScaffoldView::badge(int index, bool inRail) {
  return *(inRail ? railButtons_ : barButtons_)[index].badge;
}

// Updates the hidden set of buttons along with the shown one, so that a change of width needs no
// more than switching visibility.
void HomeScaffoldView::render() {
  if (!controller_ || pages_.empty()) return;
  rendering_ = true;
  const int selected = controller_->selectedIndex();
  const int64_t badgeCount = controller_->badgeCount();
  for (const std::vector<Destination>* buttons : {&railButtons_, &barButtons_}) {
    for (int index = 0; index < static_cast<int>(buttons->size()); ++index) {
      const Destination& destination = (*buttons)[index];
      const HomeDestination kind = controller_->destinations()[index];
      const HomeDestinationLook& look = homeDestinationLook(kind);
      destination.button->set_active(index == selected);
      destination.icon->set_from_icon_name(
          index == selected ? look.selectedIconName : look.iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
      // The pixel size takes precedence over the named icon size given above.
      destination.icon->set_pixel_size(24);
      // Just the vault's button carries a badge, and just from 1 up: a count of 3 shows "3", a
      // count of 0 hides the label.
      const bool badged = kind == HomeDestination::vault && badgeCount >= 1;
      destination.badge->set_text(badged ? std::to_string(badgeCount) : "");
      destination.badge->set_visible(badged);
    }
  }
  stack_->set_visible_child(stackName(selected));
  rendering_ = false;
  // Changes that leave the selection alone, such as a new badge count, end here without a word to
  // the pages.
  if (selected == visiblePage_) return;
  const bool first = visiblePage_ < 0;
  const int hidden = visiblePage_;
  // Stored before the pages are told, so that a render() set off by one of them finds the
  // selection unchanged and returns early. Going from page 0 to page 2, page 0 hears false, page 2
  // hears true and the others nothing; on the first run, where visiblePage_ was -1, every page
  // hears its state.
  visiblePage_ = selected;
  for (int index = 0; index < static_cast<int>(pages_.size()); ++index) {
    if (first || index == hidden || index == selected) {
      pages_[index]->setPageVisible(index == selected);
    }
  }
}

// Runs at every allocation but acts just when the width crosses the limit: 899 is narrow, 900 is
// wide. Changing visibility on each call would keep asking for new layouts.
void HomeScaffoldView::onWidth(int width) {
  const bool wide = width >= kRailMinWidth;
  if (wide == wide_) return;
  wide_ = wide;
  applyLayout();
}

void HomeScaffoldView::applyLayout() {
  rail_->set_visible(wide_);
  divider_->set_visible(wide_);
  bar_->set_visible(!wide_ && !pages_.empty());
}

void HomeScaffoldView::afterNextFrame(std::function<void()> callback) {
  // Returning false removes the tick callback after its first run, so the callback is posted once.
  box_->add_tick_callback([callback = std::move(callback)](const Glib::RefPtr<Gdk::FrameClock>&) {
    // The tick starts the frame; the callback runs once it has been drawn.
    platform::postToMainContext(callback);
    return false;
  });
}

void HomeScaffoldView::showBrowserExtensionDialog() {
  Navigator* navigator = controller_ ? controller_->context().navigator() : nullptr;
  if (navigator == nullptr) return;
  const AppServices& services = *context_.appServices();
  BrowserExtensionOffer offer(services.preferences, services.clock,
                              controller_->tasks().extensionStoreHost);
  // The offer is captured by copy, because the builder is handed to the navigator and must not
  // depend on this function's locals.
  platform::Task<Navigator::Result> closed =
      navigator->push(RouteKind::dialog, {}, [offer](ScreenContext& dialog) {
        return std::make_unique<PlainWidgetScreen>(
            "BrowserExtensionDialog", [&] { return buildBrowserExtensionDialog(dialog, offer); });
      });
  (void)closed;
}

}  // namespace brimlode::shell::views
