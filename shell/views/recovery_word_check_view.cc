#include "shell/views/recovery_word_check_view.h"

#include <glibmm/markup.h>

#include "shell/app_theme.h"
#include "shell/views/secret_entry_buffer.h"

namespace brimlode::shell::views {

RecoveryWordCheckView::RecoveryWordCheckView(
    const RecoveryWordCheck& check,
    std::function<void(const std::array<platform::SecretBytes, 3>&)> onConfirm,
    std::function<void()> onBack)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  auto* request = Gtk::make_managed<Gtk::Label>(
      "Bestätige, dass du den Code notiert hast. Gib die folgenden Wörter ein:");
  request->set_line_wrap(true);
  request->set_xalign(0);
  request->set_max_width_chars(44);
  pack_start(*request, Gtk::PACK_SHRINK);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const std::string label = RecoveryWordCheck::fieldLabel(check.checkPositions()[i]);
    auto* caption = Gtk::make_managed<Gtk::Label>(label);
    caption->set_xalign(0);
    caption->get_style_context()->add_class(style::kSecondaryText);
    fields_[i] = Gtk::make_managed<Gtk::Entry>(SecretEntryBuffer::create());
    fields_[i]->get_accessible()->set_name(label);
    caption->set_mnemonic_widget(*fields_[i]);
    pack_start(*caption, Gtk::PACK_SHRINK);
    pack_start(*fields_[i], Gtk::PACK_SHRINK);
  }
  error_ = Gtk::make_managed<Gtk::Label>();
  error_->set_xalign(0);
  error_->set_line_wrap(true);
  error_->get_style_context()->add_class(style::kErrorText);
  pack_start(*error_, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  back_ = Gtk::make_managed<Gtk::Button>("Zurück");
  back_->get_style_context()->add_class("flat");
  back_->signal_clicked().connect(std::move(onBack));
  confirm_ = Gtk::make_managed<Gtk::Button>("Bestätigen");
  confirm_->get_style_context()->add_class("suggested-action");
  confirm_->signal_clicked().connect([this, onConfirm = std::move(onConfirm)] {
    std::array<platform::SecretBytes, 3> typed;
    for (size_t i = 0; i < fields_.size(); ++i) {
      typed[i] = SecretEntryBuffer::text(fields_[i]->get_buffer());
    }
    onConfirm(typed);
  });
  buttons->pack_start(*back_, Gtk::PACK_SHRINK);
  buttons->pack_end(*confirm_, Gtk::PACK_SHRINK);
  pack_start(*buttons, Gtk::PACK_SHRINK);
  show_all();
  error_->hide();
  error_->set_no_show_all(true);
}

RecoveryWordCheckView::~RecoveryWordCheckView() {
  for (Gtk::Entry* field : fields_) field->delete_text(0, -1);
}

void RecoveryWordCheckView::showError(const std::optional<std::string>& text) {
  error_->set_markup(text ? "<span size=\"13pt\">" + Glib::Markup::escape_text(*text) + "</span>"
                          : "");
  error_->set_visible(text.has_value());
}

}  // namespace brimlode::shell::views
