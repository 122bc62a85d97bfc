#include "data_tools/views/import_password_dialog_view.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <string>

#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/password_field.h"
#include "shell/views/widget_screen.h"

namespace brimlode::data_tools::views {

namespace {

constexpr int kDialogWidth = 340;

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

  // The shell's password field: its text lives only in a wiped buffer.
  auto* field =
      Gtk::make_managed<shell::views::PasswordField>("Master-Passwort", texts.visibilityButton);
  field->entry().set_invisible_char(U'•');
  if (Gtk::Button* toggle = field->toggle()) {
    toggle->signal_clicked().connect(
        [field] { field->setObscured(field->entry().get_visibility()); });
  }
  content->pack_start(*field, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel->get_style_context()->add_class("flat");
  cancel->signal_clicked().connect(shell::dismissWithoutResult(context));
  auto* confirm = Gtk::make_managed<Gtk::Button>(texts.confirmLabel);
  confirm->get_style_context()->add_class("suggested-action");
  const std::function<void()> close = shell::dismissWithTrue(context);
  const auto take = [field, entered, close] {
    *entered = field->text();
    close();
  };
  confirm->signal_clicked().connect(take);
  field->entry().signal_activate().connect(take);
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*confirm, Gtk::PACK_SHRINK);
  content->pack_start(*buttons, Gtk::PACK_SHRINK);

  field->entry().signal_map().connect([field] { field->entry().grab_focus(); });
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
