#include "data_tools/views/import_password_dialog_view.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>
#include <string_view>

#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/widget_screen.h"

namespace brimlode::data_tools::views {

namespace {

constexpr int kDialogWidth = 340;
constexpr char kShowTooltip[] = "Passwort anzeigen";
constexpr char kHideTooltip[] = "Passwort verbergen";

struct DialogTexts {
  const char* title;
  const char* text;
  const char* confirmLabel;
  bool lockSymbol;
  bool visibilityButton;
};

Gtk::Label* wrappedLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(40);
  return label;
}

// The field's text, read from the toolkit's buffer without a copy of our own.
platform::SecretBytes fieldText(Gtk::Entry& field) {
  GtkEntryBuffer* buffer = gtk_entry_get_buffer(field.gobj());
  return platform::SecretBytes::fromText(
      std::string_view(gtk_entry_buffer_get_text(buffer), gtk_entry_buffer_get_bytes(buffer)));
}

void showVisibility(Gtk::Entry& field, bool visible) {
  field.set_visibility(visible);
  field.set_icon_from_icon_name(visible ? "view-conceal-symbolic" : "view-reveal-symbolic",
                                Gtk::ENTRY_ICON_SECONDARY);
  field.set_icon_tooltip_text(visible ? kHideTooltip : kShowTooltip, Gtk::ENTRY_ICON_SECONDARY);
}

Gtk::Widget* buildPasswordDialog(shell::ScreenContext& context, EnteredPassword entered,
                                 const DialogTexts& texts) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_size_request(kDialogWidth, -1);

  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (texts.lockSymbol) {
    auto* lock = Gtk::make_managed<Gtk::Image>();
    lock->set_from_icon_name("changes-prevent-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    titleRow->pack_start(*lock, Gtk::PACK_SHRINK);
  }
  Gtk::Label* title = wrappedLabel(texts.title);
  title->set_markup("<b><big>" + Glib::Markup::escape_text(texts.title) + "</big></b>");
  titleRow->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  content->pack_start(*titleRow, Gtk::PACK_SHRINK);
  content->pack_start(*wrappedLabel(texts.text), Gtk::PACK_SHRINK);

  auto* fieldColumn = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  Gtk::Label* fieldLabel = wrappedLabel("Master-Passwort");
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_visibility(false);
  field->set_invisible_char(U'•');
  field->set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  fieldLabel->set_mnemonic_widget(*field);
  if (texts.visibilityButton) {
    showVisibility(*field, false);
    field->signal_icon_release().connect([field](Gtk::EntryIconPosition, const GdkEventButton*) {
      showVisibility(*field, !field->get_visibility());
    });
  }
  fieldColumn->pack_start(*fieldLabel, Gtk::PACK_SHRINK);
  fieldColumn->pack_start(*field, Gtk::PACK_SHRINK);
  content->pack_start(*fieldColumn, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel->get_style_context()->add_class("flat");
  cancel->signal_clicked().connect(shell::dismissWithoutResult(context));
  auto* confirm = Gtk::make_managed<Gtk::Button>(texts.confirmLabel);
  confirm->get_style_context()->add_class("suggested-action");
  const std::function<void()> close = shell::dismissWithTrue(context);
  const auto take = [field, entered, close] {
    *entered = fieldText(*field);
    close();
  };
  confirm->signal_clicked().connect(take);
  field->signal_activate().connect(take);
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*confirm, Gtk::PACK_SHRINK);
  content->pack_start(*buttons, Gtk::PACK_SHRINK);

  field->signal_map().connect([field] { field->grab_focus(); });
  content->show_all();
  return content;
}

}  // namespace

Gtk::Widget* buildKdbxPasswordDialog(shell::ScreenContext& context, EnteredPassword entered) {
  return buildPasswordDialog(
      context, std::move(entered),
      {.title = "KeePass Passwort",
       .text = "Gib das Master-Passwort der KeePass-Datei ein, um sie zu entschlüsseln.",
       .confirmLabel = "Entschlüsseln",
       .lockSymbol = false,
       .visibilityButton = false});
}

Gtk::Widget* buildImportPasswordDialog(shell::ScreenContext& context, EnteredPassword entered) {
  return buildPasswordDialog(context, std::move(entered),
                             {.title = "Tresor entsperren",
                              .text = "Gib das Master-Passwort der Import-Datei ein:",
                              .confirmLabel = "Entsperren",
                              .lockSymbol = true,
                              .visibilityButton = true});
}

platform::Task<std::optional<platform::SecretBytes>> NavigatorImportPasswordDialogs::ask(
    Gtk::Widget* (*build)(shell::ScreenContext&, EnteredPassword)) {
  shell::Navigator* navigator = context_.navigator();
  if (navigator == nullptr) co_return std::nullopt;
  auto entered = std::make_shared<std::optional<platform::SecretBytes>>();
  // The dialog's screen empties its field when it is disposed, on every way it closes.
  platform::Task<shell::Navigator::Result> closed =
      navigator->push(shell::RouteKind::dialog, shell::RouteSettings{},
                      [build, entered](shell::ScreenContext& context) {
                        return std::make_unique<shell::views::PlainWidgetScreen>(
                            "PasswordDialog", [&] { return build(context, entered); });
                      });
  (void)co_await closed;
  std::optional<platform::SecretBytes> password = std::move(*entered);
  entered->reset();
  co_return password;
}

platform::Task<std::optional<platform::SecretBytes>>
NavigatorImportPasswordDialogs::askKdbxPassword() {
  return ask(&buildKdbxPasswordDialog);
}

platform::Task<std::optional<platform::SecretBytes>>
NavigatorImportPasswordDialogs::askImportPassword() {
  return ask(&buildImportPasswordDialog);
}

}  // namespace brimlode::data_tools::views
