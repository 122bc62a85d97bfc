#include "shell/views/settings_screen_view.h"

#include <gdkmm/general.h>
#include <gtkmm/aboutdialog.h>
#include <gtkmm/button.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include <cmath>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/views/section_title.h"

namespace brimlode::shell::views {

namespace {

constexpr int kColumnMargin = 16;
constexpr int kLogoSize = 96;
constexpr char kRingGreen[] = "#44CC44";

Gtk::Label* leftLabel(const std::string& text, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

Gtk::Image* icon(const char* name, Gtk::IconSize size = Gtk::ICON_SIZE_LARGE_TOOLBAR) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(name, size);
  return image;
}

// The program's icon (a padlock) in a green ring.
Glib::RefPtr<Gdk::Pixbuf> ringedLogo() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kLogoSize, kLogoSize);
  auto cairo = Cairo::Context::create(surface);
  const Gdk::RGBA green(kRingGreen);
  const double middle = kLogoSize / 2.0;
  cairo->arc(middle, middle, middle - 4, 0, 2 * M_PI);
  cairo->set_source_rgba(green.get_red(), green.get_green(), green.get_blue(), 0.15);
  cairo->fill_preserve();
  cairo->set_source_rgb(green.get_red(), green.get_green(), green.get_blue());
  cairo->set_line_width(4);
  cairo->stroke();
  Glib::RefPtr<Gtk::IconTheme> theme = Gtk::IconTheme::get_default();
  constexpr int kPadlock = 48;
  try {
    bool symbolic = false;
    Gtk::IconInfo info =
        theme->lookup_icon("changes-prevent-symbolic", kPadlock, Gtk::ICON_LOOKUP_FORCE_SIZE);
    if (info) {
      Glib::RefPtr<Gdk::Pixbuf> padlock = info.load_symbolic(green, green, green, green, symbolic);
      Gdk::Cairo::set_source_pixbuf(cairo, padlock, middle - kPadlock / 2.0,
                                    middle - kPadlock / 2.0);
      cairo->paint();
    }
  } catch (const Glib::Error&) {
    // The ring alone.
  }
  return Gdk::Pixbuf::create(surface, 0, 0, kLogoSize, kLogoSize);
}

}  // namespace

std::unique_ptr<Gtk::Window> makeAboutDialog(const std::string& version) {
  auto dialog = std::make_unique<Gtk::AboutDialog>();
  dialog->set_program_name("Brimlode");
  dialog->set_version(version);
  dialog->set_logo(ringedLogo());
  dialog->set_comments(kAboutText);
  dialog->set_modal(true);
  dialog->signal_response().connect([raw = dialog.get()](int) { raw->hide(); });
  return dialog;
}

SettingsScreenView::SettingsScreenView(const ScreenContext& context, SettingsScreenOptions options)
    : box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  controller_.emplace(context, std::move(options),
                      SettingsScreen::ViewHooks{
                          .pickerSheet =
                              [](ScreenContext&, SettingsPicker picker) {
                                return std::make_unique<SettingsPickerSheetView>(std::move(picker));
                              },
                          .showAbout = [this] { showAbout(); },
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
  auto* title = leftLabel("Einstellungen", style::kPageTitle);
  title->set_margin_top(12);
  title->set_margin_bottom(12);
  title->set_margin_start(kColumnMargin);
  box_->pack_start(*title, Gtk::PACK_SHRINK);

  scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_->set_vexpand(true);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->property_margin() = kColumnMargin;

  checking_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  checking_->pack_start(*spinner, Gtk::PACK_SHRINK);
  checking_->pack_start(*leftLabel(kSecurityStatusChecking, style::kSecondaryText),
                        Gtk::PACK_SHRINK);
  column->pack_start(*checking_, Gtk::PACK_SHRINK);

  warning_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  warning_->get_style_context()->add_class(style::kWarningBanner);
  auto* warningIcon = icon("dialog-warning-symbolic");
  warningIcon->set_valign(Gtk::ALIGN_START);
  warning_->pack_start(*warningIcon, Gtk::PACK_SHRINK);
  warning_->pack_start(*leftLabel(kSecurityStatusUnreadable), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*warning_, Gtk::PACK_SHRINK);

  for (const SettingsRow& row : controller_->rows().all()) {
    const SettingsSection section = sectionOf(row.place);
    auto [at, added] = sections_.try_emplace(section);
    if (added) {
      at->second.header =
          Gtk::make_managed<SectionTitle>(settingsSectionTitle(section), std::nullopt, 20, 8);
      column->pack_start(*at->second.header, Gtk::PACK_SHRINK);
      at->second.rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
      at->second.rows->get_style_context()->add_class(style::kCard);
      column->pack_start(*at->second.rows, Gtk::PACK_SHRINK);
    }
    RowWidgets widgets = buildRow(row);
    at->second.rows->pack_start(*widgets.root, Gtk::PACK_SHRINK);
    rows_[row.place] = widgets;
  }
  // The closing gap.
  auto* gap = Gtk::make_managed<Gtk::Box>();
  gap->set_size_request(-1, 32);
  column->pack_start(*gap, Gtk::PACK_SHRINK);

  scroller_->add(*column);
  box_->pack_start(*scroller_, Gtk::PACK_EXPAND_WIDGET);
  box_->show_all();
  for (Gtk::Widget* widget :
       {static_cast<Gtk::Widget*>(checking_), static_cast<Gtk::Widget*>(warning_)}) {
    widget->set_no_show_all(true);
  }
  for (auto& [place, widgets] : rows_) widgets.root->set_no_show_all(true);
  for (auto& [section, widgets] : sections_) {
    widgets.header->set_no_show_all(true);
    widgets.rows->set_no_show_all(true);
  }
}

SettingsScreenView::RowWidgets SettingsScreenView::buildRow(const SettingsRow& row) {
  RowWidgets widgets;
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  line->pack_start(*icon(row.iconName), Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  widgets.title = leftLabel(row.title);
  if (row.titleColour == SettingsTitleColour::error) {
    widgets.title->get_style_context()->add_class(style::kErrorText);
  } else if (row.titleColour == SettingsTitleColour::warning) {
    widgets.title->get_style_context()->add_class(style::kWarningText);
  }
  texts->pack_start(*widgets.title, Gtk::PACK_SHRINK);
  widgets.subtitle = leftLabel("", style::kSecondaryText);
  texts->pack_start(*widgets.subtitle, Gtk::PACK_SHRINK);
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);

  const SettingsRowPlace place = row.place;
  if (row.switchRow) {
    widgets.toggle = Gtk::make_managed<Gtk::Switch>();
    widgets.toggle->set_valign(Gtk::ALIGN_CENTER);
    widgets.toggle->get_accessible()->set_name(row.title);
    widgets.toggle->property_active().signal_changed().connect([this, place] {
      if (rendering_) return;
      const SettingsRow* current = controller_->rows().at(place);
      current->switchRow->toggle(rows_[place].toggle->get_active());
      // The controller's value decides; a refused change moves the switch back.
      render();
    });
    line->pack_start(*widgets.toggle, Gtk::PACK_SHRINK);
    // In line with the tiles' content (their border and padding).
    line->property_margin() = 9;
    widgets.root = line;
    return widgets;
  }
  line->pack_start(*icon("go-next-symbolic", Gtk::ICON_SIZE_BUTTON), Gtk::PACK_SHRINK);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class(style::kSettingsTile);
  button->get_accessible()->set_name(row.title);
  button->add(*line);
  button->signal_clicked().connect([this, place] {
    if (const SettingsRow* current = controller_->rows().at(place); current && current->activate) {
      current->activate();
    }
  });
  widgets.root = button;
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
    widgets.root->set_visible(shown);
    sectionShown[sectionOf(row.place)] |= shown;
    std::optional<std::string> subtitle = row.subtitleText();
    widgets.subtitle->set_text(subtitle.value_or(""));
    widgets.subtitle->set_visible(subtitle.has_value());
    // A button's labels are not read out on their own: the subtitle is its description.
    widgets.root->get_accessible()->set_description(subtitle.value_or(""));
    if (widgets.toggle != nullptr) {
      widgets.toggle->set_active(row.switchRow->value());
      widgets.toggle->set_sensitive(!row.switchRow->enabled || row.switchRow->enabled());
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
  return found == rows_.end() ? nullptr : found->second.root;
}

Gtk::Label* SettingsScreenView::rowSubtitle(SettingsRowPlace place) {
  auto found = rows_.find(place);
  return found == rows_.end() ? nullptr : found->second.subtitle;
}

Gtk::Switch* SettingsScreenView::rowSwitch(SettingsRowPlace place) {
  auto found = rows_.find(place);
  return found == rows_.end() ? nullptr : found->second.toggle;
}

void SettingsScreenView::showAbout() {
  about_ = makeAboutDialog(controller_->state().appVersion);
  if (auto* window = dynamic_cast<Gtk::Window*>(box_->get_toplevel())) {
    about_->set_transient_for(*window);
  }
  about_->show();
}

SettingsPickerSheetView::SettingsPickerSheetView(SettingsPicker picker)
    : picker_(std::move(picker)), box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4)) {
  auto* title = leftLabel(picker_.title, style::kPageTitle);
  title->set_margin_bottom(8);
  box_->pack_start(*title, Gtk::PACK_SHRINK);
  for (size_t index = 0; index < picker_.options.size(); ++index) {
    const SettingsPickerOption& option = picker_.options[index];
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts->pack_start(*leftLabel(option.label), Gtk::PACK_SHRINK);
    if (!option.subtitle.empty()) {
      texts->pack_start(*leftLabel(option.subtitle, style::kSecondaryText), Gtk::PACK_SHRINK);
    }
    line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    if (option.current) {
      auto* check = icon("object-select-symbolic", Gtk::ICON_SIZE_BUTTON);
      check->get_style_context()->add_class(style::kAccentText);
      line->pack_start(*check, Gtk::PACK_SHRINK);
    }
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->get_style_context()->add_class(style::kSettingsTile);
    button->get_accessible()->set_name(option.label);
    button->get_accessible()->set_description(option.subtitle);
    button->add(*line);
    button->signal_clicked().connect([this, index] {
      if (std::exchange(chosen_, true)) return;
      platform::spawn(picker_.choose(index));
    });
    box_->pack_start(*button, Gtk::PACK_SHRINK);
    options_.push_back(button);
  }
  box_->show_all();
}

}  // namespace brimlode::shell::views
