/*
 * Swaps the start screen's content inside one lasting box as the controller picks pages. Each pick
 * runs through show(), which drops the old page, builds the new one from its factory and packs its
 * widget. The progress view is a bare widget without a screen behind it, so page_ stays null while
 * it is shown.
 */
#include "shell/views/start_screen_view.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "shell/app_theme.h"

namespace brimlode::shell::views {

Gtk::Widget* buildOpeningProgressView() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(36, 36);
  spinner->start();
  auto* text = Gtk::make_managed<Gtk::Label>("Tresor wird geöffnet...");
  text->get_style_context()->add_class(style::kProgressText);
  column->pack_start(*spinner, Gtk::PACK_SHRINK);
  column->pack_start(*text, Gtk::PACK_SHRINK);
  // The spinner and label need this, as the show() that StartScreenView calls on the column does
  // not reach its children.
  column->show_all();
  return column;
}

namespace {

std::unique_ptr<WidgetScreen> emptyPage(const char* typeName) {
  return std::make_unique<PlainWidgetScreen>(typeName, [] {
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->show();
    return box;
  });
}

}  // namespace

StartScreenView::StartScreenView(ScreenContext& context, const AppServices& services,
                                 StartPageFactories factories)
    : context_(context),
      factories_(std::move(factories)),
      box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  box_->get_style_context()->add_class("page");
  box_->show();
  // The callback uses box_ and factories_, so both are ready before the controller exists.
  controller_.emplace(services.vault, services.sync, context.liveness(),
                      [this](StartPage page) { show(page); });
}

void StartScreenView::dropPage() {
  // The page is told to stop while its widgets are still in the box.
  if (page_) page_->dispose();
  if (shown_ != nullptr) box_->remove(*shown_);
  shown_ = nullptr;
  page_.reset();
}

void StartScreenView::dispose() {
  // The controller goes before the page it picked; controller() must not be called from here on.
  controller_.reset();
  dropPage();
}

void StartScreenView::show(StartPage page) {
  // The old page is gone before the new factory runs, so two pages are never held at once.
  dropPage();
  const auto build = [this](const StartPageFactory& factory, const char* typeName) {
    // An unset factory tests false and gives an empty page that still carries the expected type
    // name.
    page_ = factory ? factory(context_) : emptyPage(typeName);
    return &page_->widget();
  };
  switch (page) {
    case StartPage::home:
      shown_ = build(factories_.home, "HomeScaffold");
      break;
    case StartPage::setupWizard:
      shown_ = build(factories_.setupWizard, "SetupWizard");
      break;
    case StartPage::unlock:
      shown_ = build(factories_.unlock, "UnlockScreen");
      break;
    case StartPage::progress:
      shown_ = buildOpeningProgressView();
      break;
  }
  box_->pack_start(*shown_, Gtk::PACK_EXPAND_WIDGET);
  shown_->show();
}

}  // namespace brimlode::shell::views
