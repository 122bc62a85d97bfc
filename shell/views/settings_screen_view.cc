#include "shell/views/settings_screen_view.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include "shell/app_theme.h"
#include "shell/views/about_dialog.h"
#include "shell/views/change_master_password_dialog.h"
#include "shell/views/recovery_code_card_view.h"
#include "shell/views/settings_picker_sheet.h"
#include "shell/views/settings_tiles.h"

namespace brimlode::shell::views {

namespace {

constexpr int kColumnMargin = 16;

}  // namespace

Gtk::Widget* SettingsScreenView::RowWidgets::root() const {
  return tile != nullptr ? static_cast<Gtk::Widget*>(tile) : switchRow;
}

SettingsScreenView::SettingsScreenView(const ScreenContext& context, SettingsScreenOptions options)
    : box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  controller_.emplace(context, std::move(options),
                      SettingsScreen::ViewHooks{
                          .pickerSheet =
                              [](ScreenContext&, SettingsPicker picker) {
                                return std::make_unique<SettingsPickerSheet>(std::move(picker));
                              },
                          .showAbout = [this] { showAbout(); },
                          .showChangeMasterPassword =
                              [this] {
                                const AppServices& services = controller_->services();
                                showChangeMasterPasswordDialog(controller_->context(),
                                                               services.vault, services.biometric);
                              },
                          .showRecoveryCode =
                              [this] {
                                showRecoveryCodeCard(controller_->context(),
                                                     controller_->services().vault);
                              },
                      });
  build();
  changes_ = controller_->addListener([this] { render(); });
  controller_->start();
  render();
}

SettingsScreenView::~SettingsScreenView() { dispose(); }

void SettingsScreenView::dispose() {
  if (!controller_) return;
  changes_ = {};
  controller_->dispose();
  about_.reset();
}

void SettingsScreenView::build() {
  auto* title = settingsLabel("Einstellungen", style::kPageTitle);
  title->set_margin_top(12);
  title->set_margin_bottom(12);
  title->set_margin_start(kColumnMargin);
  box_->pack_start(*title, Gtk::PACK_SHRINK);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_vexpand(true);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->property_margin() = kColumnMargin;
  // Moving the keyboard focus through the rows scrolls the page along.
  column->set_focus_vadjustment(scroller->get_vadjustment());

  checking_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  checking_->pack_start(*spinner, Gtk::PACK_SHRINK);
  checking_->pack_start(*settingsLabel(kSecurityStatusChecking, style::kSecondaryText),
                        Gtk::PACK_SHRINK);
  column->pack_start(*checking_, Gtk::PACK_SHRINK);

  warning_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  warning_->get_style_context()->add_class(style::kWarningBanner);
  auto* warningIcon = Gtk::make_managed<Gtk::Image>();
  warningIcon->set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  warningIcon->set_valign(Gtk::ALIGN_START);
  warning_->pack_start(*warningIcon, Gtk::PACK_SHRINK);
  warning_->pack_start(*settingsLabel(kSecurityStatusUnreadable), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*warning_, Gtk::PACK_SHRINK);

  for (const SettingsRow& row : controller_->rows().all()) {
    const SettingsSection section = sectionOf(row.place);
    auto [at, added] = sections_.try_emplace(section);
    if (added) {
      at->second.header = Gtk::make_managed<SettingsSectionHeader>(section);
      column->pack_start(*at->second.header, Gtk::PACK_SHRINK);
      at->second.rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      at->second.rows->get_style_context()->add_class(style::kCard);
      column->pack_start(*at->second.rows, Gtk::PACK_SHRINK);
    }
    RowWidgets widgets = buildRow(row);
    at->second.rows->pack_start(*widgets.root(), Gtk::PACK_SHRINK);
    rows_[row.place] = widgets;
  }
  // The closing gap.
  auto* gap = Gtk::make_managed<Gtk::Box>();
  gap->set_size_request(-1, 32);
  column->pack_start(*gap, Gtk::PACK_SHRINK);

  scroller->add(*column);
  box_->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  box_->show_all();
  // From here on render() alone decides what is shown.
  checking_->set_no_show_all(true);
  warning_->set_no_show_all(true);
  for (auto& [place, widgets] : rows_) widgets.root()->set_no_show_all(true);
  for (auto& [section, widgets] : sections_) {
    widgets.header->set_no_show_all(true);
    widgets.rows->set_no_show_all(true);
  }
}

SettingsScreenView::RowWidgets SettingsScreenView::buildRow(const SettingsRow& row) {
  const SettingsRowPlace place = row.place;
  RowWidgets widgets;
  if (row.switchRow) {
    widgets.switchRow = Gtk::make_managed<SettingsSwitchRow>(row.iconName, row.title);
    widgets.switchRow->toggle().property_active().signal_changed().connect([this, place] {
      if (rendering_) return;
      controller_->rows().at(place)->switchRow->toggle(
          rows_[place].switchRow->toggle().get_active());
      // The controller's value decides; a refused change moves the switch back.
      render();
    });
    return widgets;
  }
  widgets.tile = Gtk::make_managed<SettingsTile>(row.iconName, row.titleText(), row.titleColour);
  widgets.tile->signal_clicked().connect([this, place] {
    if (const SettingsRow* current = controller_->rows().at(place); current && current->activate) {
      current->activate();
    }
  });
  return widgets;
}

void SettingsScreenView::render() {
  if (!controller_ || rendering_) return;
  rendering_ = true;
  const SettingsScreenState& state = controller_->state();
  checking_->set_visible(state.checkingSecurityStatus);
  warning_->set_visible(!state.checkingSecurityStatus && state.statusReadFailed);
  std::map<SettingsSection, bool> sectionShown;
  for (const SettingsRow& row : controller_->rows().all()) {
    RowWidgets& widgets = rows_[row.place];
    const bool shown = row.isShown();
    widgets.root()->set_visible(shown);
    sectionShown[sectionOf(row.place)] |= shown;
    if (widgets.tile != nullptr) {
      if (row.titleNow) widgets.tile->setTitle(row.titleText());
      widgets.tile->setSubtitle(row.subtitleText());
    } else {
      widgets.switchRow->setSubtitle(row.subtitleText());
      Gtk::Switch& toggle = widgets.switchRow->toggle();
      toggle.set_active(row.switchRow->value());
      toggle.set_sensitive(!row.switchRow->enabled || row.switchRow->enabled());
    }
  }
  for (auto& [section, widgets] : sections_) {
    widgets.header->set_visible(sectionShown[section]);
    widgets.rows->set_visible(sectionShown[section]);
  }
  rendering_ = false;
}

Gtk::Widget* SettingsScreenView::rowWidget(SettingsRowPlace place) {
  auto found = rows_.find(place);
  return found == rows_.end() ? nullptr : found->second.root();
}

Gtk::Label* SettingsScreenView::rowSubtitle(SettingsRowPlace place) {
  auto found = rows_.find(place);
  if (found == rows_.end()) return nullptr;
  return found->second.tile != nullptr ? &found->second.tile->subtitle()
                                       : &found->second.switchRow->subtitle();
}

Gtk::Switch* SettingsScreenView::rowSwitch(SettingsRowPlace place) {
  auto found = rows_.find(place);
  if (found == rows_.end() || found->second.switchRow == nullptr) return nullptr;
  return &found->second.switchRow->toggle();
}

void SettingsScreenView::showAbout() {
  about_ = std::make_unique<AboutDialogContent>(controller_->state().appVersion);
  if (auto* window = dynamic_cast<Gtk::Window*>(box_->get_toplevel())) {
    about_->set_transient_for(*window);
  }
  about_->show();
}

}  // namespace brimlode::shell::views
