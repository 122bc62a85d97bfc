#include "shell/views/settings_tiles.h"

#include <gtkmm/image.h>

#include "shell/app_theme.h"

namespace brimlode::shell::views {

Gtk::Label* settingsLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

namespace {

struct RowLabels {
  Gtk::Label* title;
  Gtk::Label* subtitle;
};

// The icon, then the title over the subtitle.
RowLabels fillRow(Gtk::Box& line, const char* iconName, const std::string& title,
                  SettingsTitleColour colour) {
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  line.pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_valign(Gtk::ALIGN_CENTER);
  const char* titleClass = colour == SettingsTitleColour::error     ? style::kToneDanger
                           : colour == SettingsTitleColour::warning ? style::kToneWarning
                                                                    : nullptr;
  Gtk::Label* titleLabel = settingsLabel(title, titleClass);
  texts->pack_start(*titleLabel, Gtk::PACK_SHRINK);
  Gtk::Label* subtitle = settingsLabel("", style::kSecondaryText);
  subtitle->set_no_show_all(true);
  texts->pack_start(*subtitle, Gtk::PACK_SHRINK);
  line.pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  return {titleLabel, subtitle};
}

void showSubtitle(Gtk::Label& label, const std::optional<std::string>& subtitle) {
  label.set_text(subtitle.value_or(""));
  label.set_visible(subtitle.has_value());
}

}  // namespace

SettingsTile::SettingsTile(const char* iconName, const std::string& title,
                           SettingsTitleColour colour) {
  get_style_context()->add_class(style::kSettingsTile);
  get_accessible()->set_name(title);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  const RowLabels labels = fillRow(*line, iconName, title, colour);
  title_ = labels.title;
  subtitle_ = labels.subtitle;
  auto* chevron = Gtk::make_managed<Gtk::Image>();
  chevron->set_from_icon_name("go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
  line->pack_start(*chevron, Gtk::PACK_SHRINK);
  add(*line);
}

void SettingsTile::setTitle(const std::string& title) {
  if (title_->get_text() == title) return;
  title_->set_text(title);
  get_accessible()->set_name(title);
}

void SettingsTile::setSubtitle(const std::optional<std::string>& subtitle) {
  showSubtitle(*subtitle_, subtitle);
  get_accessible()->set_description(subtitle.value_or(""));
}

SettingsSwitchRow::SettingsSwitchRow(const char* iconName, const std::string& title)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16) {
  subtitle_ = fillRow(*this, iconName, title, SettingsTitleColour::normal).subtitle;
  switch_ = Gtk::make_managed<Gtk::Switch>();
  switch_->set_valign(Gtk::ALIGN_CENTER);
  switch_->get_accessible()->set_name(title);
  pack_start(*switch_, Gtk::PACK_SHRINK);
  // In line with the tiles' content (their border and padding).
  property_margin() = 9;
}

void SettingsSwitchRow::setSubtitle(const std::optional<std::string>& subtitle) {
  showSubtitle(*subtitle_, subtitle);
}

SettingsSectionHeader::SettingsSectionHeader(SettingsSection section)
    : SectionTitle(settingsSectionTitle(section), std::nullopt, 20, 8) {}

}  // namespace brimlode::shell::views
