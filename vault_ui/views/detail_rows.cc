#include "vault_ui/views/detail_rows.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>

#include "platform/async/spawn.h"
#include "vault_ui/custom_field_kinds.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr char kCopiedLabel[] = "Kopiert";
constexpr char kCodeLabel[] = "OTP-Code";

const char* kindIcon(core::FieldType type) {
  switch (type) {
    case core::FieldType::text:
      return "format-justify-left-symbolic";
    case core::FieldType::password:
      return "dialog-password-symbolic";
    case core::FieldType::url:
      return "web-browser-symbolic";
    case core::FieldType::email:
      return "mail-unread-symbolic";
    case core::FieldType::phone:
      return "call-start-symbolic";
    case core::FieldType::date:
      return "x-office-calendar-symbolic";
    case core::FieldType::pin:
      return "input-keyboard-symbolic";
    case core::FieldType::note:
      return "x-office-document-symbolic";
    case core::FieldType::secret:
      return "changes-prevent-symbolic";
  }
  return "format-justify-left-symbolic";
}

const char* openIcon(core::FieldType type) {
  if (type == core::FieldType::email) return "mail-send-symbolic";
  if (type == core::FieldType::phone) return "call-start-symbolic";
  return "send-to-symbolic";
}

// A copy button that shows a check mark, "Kopiert" and is insensitive while `copied`.
void showCopied(IconActionButton& button, bool copied, const std::string& label) {
  button.setIcon(copied ? "object-select-symbolic" : "edit-copy-symbolic");
  button.setHighlighted(copied);
  button.setLabel(copied ? kCopiedLabel : label);
}

}  // namespace

Gtk::Label* detailSectionLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->get_style_context()->add_class(style::kSectionLabel);
  return label;
}

CopyFieldRow::CopyFieldRow(EntryDetailScreen& detail, std::string label, std::string value,
                           const std::string& iconName)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      detail_(detail),
      label_(std::move(label)),
      value_(std::move(value)),
      copy_("edit-copy-symbolic", label_ + " kopieren", [this] {
        platform::spawn([](EntryDetailScreen& detail, std::string value,
                           std::string label) -> platform::Task<void> {
          (void)co_await detail.copy(platform::SecretBytes::fromText(value), std::move(label));
        }(detail_, value_, label_));
      }) {
  pack_start(*detailSectionLabel(label_), Gtk::PACK_SHRINK);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  box->get_style_context()->add_class(style::kFieldBox);
  box->pack_start(*namedIcon(iconName, 18), Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(value_);
  text->set_xalign(0);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  text->get_style_context()->add_class(style::kFieldValue);
  box->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  box->pack_start(copy_, Gtk::PACK_SHRINK);
  pack_start(*box, Gtk::PACK_SHRINK);
  refresh();
  show_all();
}

void CopyFieldRow::refresh() {
  const bool copied = detail_.copiedLabel() == label_;
  showCopied(copy_, copied, label_ + " kopieren");
  copy_.set_sensitive(!copied);
}

TotpCodeCard::TotpCodeCard(EntryDetailScreen& detail)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16),
      detail_(detail),
      copy_(
          "edit-copy-symbolic", "OTP-Code kopieren",
          [this] { platform::spawn(detail_.copyCode()); }, "#00DD44") {
  get_style_context()->add_class(style::kTotpCard);
  pack_start(ring_, Gtk::PACK_SHRINK);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->set_valign(Gtk::ALIGN_CENTER);
  code_.set_xalign(0);
  code_.get_style_context()->add_class(style::kTotpCode);
  column->pack_start(code_, Gtk::PACK_SHRINK);
  auto* caption = Gtk::make_managed<Gtk::Label>("Einmalpasswort");
  caption->set_xalign(0);
  caption->get_style_context()->add_class(style::kTotpCaption);
  column->pack_start(*caption, Gtk::PACK_SHRINK);
  pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  pack_start(copy_, Gtk::PACK_SHRINK);
  refresh();
  show_all();
}

void TotpCodeCard::refresh() {
  ring_.setState(detail_.ring());
  const std::string code = detail_.cardCode();
  // Tabular figures keep the digits in place as the code changes.
  code_.set_markup("<span font_features=\"tnum\">" + Glib::Markup::escape_text(code) + "</span>");
  code_.get_accessible()->set_name("Einmalpasswort: " + detail_.currentCode());
  const bool copied = detail_.copiedLabel() == kCodeLabel;
  showCopied(copy_, copied, "OTP-Code kopieren");
  copy_.set_tooltip_text(copied ? kCopiedLabel : "OTP kopieren");
  copy_.set_sensitive(!copied && detail_.codeCopyable());
}

CustomFieldDisplayRow::CustomFieldDisplayRow(EntryDetailScreen& detail,
                                             const core::CustomField& field)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10) {
  get_style_context()->add_class(style::kFieldBox);
  Gtk::Image* kind = namedIcon(kindIcon(field.type), 18);
  kind->set_valign(Gtk::ALIGN_START);
  kind->property_margin_top() = 4;
  pack_start(*kind, Gtk::PACK_SHRINK);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* label = Gtk::make_managed<Gtk::Label>(field.label);
  label->set_xalign(0);
  label->get_style_context()->add_class(style::kMetaText);
  heading->pack_start(*label, Gtk::PACK_SHRINK);
  auto* badge = Gtk::make_managed<Gtk::Label>(customFieldKind(field.type).label);
  badge->get_style_context()->add_class(style::kKindBadge);
  heading->pack_start(*badge, Gtk::PACK_SHRINK);
  column->pack_start(*heading, Gtk::PACK_SHRINK);

  auto* value = Gtk::make_managed<Gtk::Label>(customFieldShownValue(field));
  value->set_xalign(0);
  value->get_style_context()->add_class(style::kFieldValue);
  if (field.type != core::FieldType::note) {
    value->set_line_wrap(true);
    value->set_lines(2);
    value->set_ellipsize(Pango::ELLIPSIZE_END);
  } else {
    value->set_line_wrap(true);
  }
  if (customFieldOpens(field)) {
    value->get_style_context()->add_class(style::kLinkValue);
    if (field.type == core::FieldType::url) {
      value->set_markup("<u>" + Glib::Markup::escape_text(field.value) + "</u>");
    }
  }
  column->pack_start(*value, Gtk::PACK_SHRINK);
  pack_start(*column, Gtk::PACK_EXPAND_WIDGET);

  if (customFieldOpens(field)) {
    pack_start(*Gtk::make_managed<IconActionButton>(
                   openIcon(field.type), "Öffnen", [&detail, field] { detail.openLink(field); },
                   "#00DD44"),
               Gtk::PACK_SHRINK);
  }
  pack_start(*Gtk::make_managed<IconActionButton>(
                 "edit-copy-symbolic", field.label + " kopieren",
                 [&detail, field] {
                   platform::spawn([](EntryDetailScreen& detail,
                                      core::CustomField field) -> platform::Task<void> {
                     (void)co_await detail.copy(platform::SecretBytes::fromText(field.value),
                                                field.label);
                   }(detail, field));
                 }),
             Gtk::PACK_SHRINK);
  show_all();
}

}  // namespace brimlode::vault_ui::views
