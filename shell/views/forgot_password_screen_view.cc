/*
 * Builds a page of tabs below a bar with a back button. The screens of all tabs are built in the
 * constructor, not when a tab is first opened, and are kept in tabScreens_, which owns them while
 * the notebook shows their widgets. Disposing the page passes the call on to each screen in tab
 * order.
 */
#include "shell/views/forgot_password_screen_view.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "shell/app_services.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/recovery_reset_form_widget.h"

namespace brimlode::shell::views {

ForgotPasswordScreenView::ForgotPasswordScreenView(ScreenContext& context,
                                                   const std::vector<ForgotPasswordTab>& tabs)
    : context_(context), page_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  page_->get_style_context()->add_class("page");

  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->set_margin_top(8);
  bar->set_margin_start(8);
  bar->set_margin_end(8);
  back_ = Gtk::make_managed<Gtk::Button>();
  auto* backIcon = Gtk::make_managed<Gtk::Image>();
  backIcon->set_from_icon_name("go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
  back_->set_image(*backIcon);
  back_->get_style_context()->add_class("flat");
  back_->set_tooltip_text("Zurück");
  back_->get_accessible()->set_name("Zurück");
  // The navigator is looked up at each click; without one the click does nothing. The context is
  // held by reference and so must outlive the page.
  back_->signal_clicked().connect([this] {
    if (Navigator* navigator = context_.navigator()) navigator->maybePop();
  });
  auto* title = Gtk::make_managed<Gtk::Label>("Passwort vergessen?");
  title->get_style_context()->add_class(style::kPageTitle);
  bar->pack_start(*back_, Gtk::PACK_SHRINK);
  bar->pack_start(*title, Gtk::PACK_SHRINK);
  page_->pack_start(*bar, Gtk::PACK_SHRINK);

  tabs_ = Gtk::make_managed<Gtk::Notebook>();
  tabs_->set_vexpand(true);
  const AppServices& services = *context.appServices();
  // This screen must be the first one stored, because recoveryForm() returns the front of
  // tabScreens_.
  tabScreens_.push_back(
      std::make_unique<RecoveryResetFormWidget>(services.vault, services.lockout));
  tabs_->append_page(tabScreens_.back()->widget(), "Recovery-Code");
  for (const ForgotPasswordTab& tab : tabs) {
    // The builder must return a screen, since its widget is used straight away.
    tabScreens_.push_back(tab.build(context));
    auto* body = Gtk::make_managed<CenteredPageBody>();
    body->add(tabScreens_.back()->widget());
    tabs_->append_page(*body, tab.title);
  }
  page_->pack_start(*tabs_, Gtk::PACK_EXPAND_WIDGET);
  page_->show_all();
}

// The screens stay in tabScreens_ after this, so their widgets remain until the page itself is
// destroyed.
void ForgotPasswordScreenView::dispose() {
  for (const std::unique_ptr<WidgetScreen>& screen : tabScreens_) screen->dispose();
}

}  // namespace brimlode::shell::views
