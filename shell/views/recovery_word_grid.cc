#include "shell/views/recovery_word_grid.h"

#include <glibmm/markup.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include "platform/async/spawn.h"
#include "shell/app_services.h"
#include "shell/app_theme.h"
#include "shell/clipboard_copy_handlers.h"
#include "shell/recovery_word_check.h"
#include "shell/snack_bar_host.h"

namespace brimlode::shell::views {

namespace {

constexpr int kColumns = 3;
constexpr int kCellHeight = 40;
// Cells are 2.6 times as wide as high.
constexpr int kCellWidth = kCellHeight * 26 / 10;

Gtk::Widget* wordCell(size_t position, std::string_view word) {
  auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  cell->set_size_request(kCellWidth, kCellHeight);
  cell->get_style_context()->add_class(style::kRecoveryWordCell);
  auto* number = Gtk::make_managed<Gtk::Label>();
  number->set_markup("<span size=\"11pt\">" + std::to_string(position + 1) + ".</span>");
  number->get_style_context()->add_class(style::kSecondaryText);
  auto* text = Gtk::make_managed<Gtk::Label>();
  text->set_markup("<span size=\"13pt\" font_family=\"monospace\">" +
                   Glib::Markup::escape_text(std::string(word)) + "</span>");
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  text->set_xalign(0);
  cell->pack_start(*number, Gtk::PACK_SHRINK);
  cell->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  return cell;
}

}  // namespace

RecoveryWordGrid::RecoveryWordGrid(const ScreenContext& context, platform::SecretBytes code,
                                   std::function<void()> onCopied)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), code_(std::move(code)) {
  auto* frame = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  frame->get_style_context()->add_class(style::kRecoveryWordBox);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(8);
  grid->set_column_spacing(8);
  grid->set_column_homogeneous(true);
  const std::vector<std::string_view> words = recoveryCodeWords(code_.textView());
  for (size_t position = 0; position < words.size(); ++position) {
    grid->attach(*wordCell(position, words[position]), static_cast<int>(position % kColumns),
                 static_cast<int>(position / kColumns));
  }
  frame->pack_start(*grid, Gtk::PACK_SHRINK);
  pack_start(*frame, Gtk::PACK_SHRINK);

  copy_ = Gtk::make_managed<Gtk::Button>("Kopieren");
  copy_->get_accessible()->set_name("Kopieren");
  copy_->signal_clicked().connect([this, context, onCopied = std::move(onCopied)] {
    SnackBarHost* bars = context.snackHost();
    if (bars == nullptr) return;
    platform::spawn(copyRecoveryCodeToClipboard(context.appServices()->clipboard, code_.copy(),
                                                onCopied, *bars, alive_.weak()));
  });
  pack_start(*copy_, Gtk::PACK_SHRINK);
  show_all();
}

}  // namespace brimlode::shell::views
