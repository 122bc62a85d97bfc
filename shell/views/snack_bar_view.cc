/*
 * Shows one notification at a time: showBar fills the icon, text and button from the given bar and
 * remembers its id, and both the button's click and hideBar work with that id. The widgets are
 * built once and reused, so showBar sets or hides each of them to clear what the previous bar
 * left.
 */
#include "shell/views/snack_bar_view.h"

#include "shell/app_theme.h"

namespace brimlode::shell::views {

namespace {

constexpr int kIconSize = 18;
constexpr int kIconGap = 8;
}  // namespace

SnackBarView::SnackBarView() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kIconGap) {
  get_style_context()->add_class(style::kNotificationBar);
  set_valign(Gtk::ALIGN_END);
  set_halign(Gtk::ALIGN_FILL);
  property_margin() = 16;
  icon_.set_pixel_size(kIconSize);
  message_.set_xalign(0);
  message_.set_line_wrap(true);
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(message_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(action_, Gtk::PACK_SHRINK);
  action_.signal_clicked().connect([this] {
    if (host_ != nullptr) host_->pressAction(shownId_);
  });
  // Keeps a show_all() on a parent from revealing the bar while it has nothing to say; showBar's
  // own show() still works.
  set_no_show_all(true);
}

void SnackBarView::showBar(const SnackBar& bar) {
  shownId_ = bar.id;
  std::optional<SnackLook> look = snackLook(bar.type);
  setKindClass(look ? look->styleClass : nullptr);
  if (look) {
    icon_.set_from_icon_name(look->iconName, Gtk::ICON_SIZE_BUTTON);
    icon_.set_pixel_size(kIconSize);
    icon_.show();
  } else {
    icon_.hide();
  }
  message_.set_text(bar.message);
  message_.show();
  if (bar.action) {
    action_.set_label(bar.action->label);
    action_.show();
  } else {
    action_.hide();
  }
  show();
}

void SnackBarView::hideBar(uint64_t id) {
  // A late request to hide bar 3 must not take down bar 4, which has replaced it meanwhile.
  if (id == shownId_) hide();
}

void SnackBarView::setKindClass(const char* kind) {
  auto context = get_style_context();
  for (core::SnackType type : core::enumMembers<core::SnackType>()) {
    if (std::optional<SnackLook> look = snackLook(type)) context->remove_class(look->styleClass);
  }
  if (kind != nullptr) context->add_class(kind);
}

}  // namespace brimlode::shell::views
