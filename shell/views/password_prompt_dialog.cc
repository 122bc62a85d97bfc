/*
 * Asks for one password in a dialog and hands it back to an awaiting coroutine. askPassword pushes
 * a screen whose content comes from buildPasswordPromptDialog, and the two share one optional
 * through a shared pointer. Confirming fills it before the dialog closes, while cancelling leaves
 * it without a value, so an empty password stays distinct from a cancelled prompt.
 */
#include "shell/views/password_prompt_dialog.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <utility>

#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"
#include "shell/views/password_field.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

Gtk::Widget* buildPasswordPromptDialog(ScreenContext& context, EnteredPassword entered,
                                       const PasswordPromptTexts& texts) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_size_request(kDialogWidth, -1);

  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (texts.lockSymbol) {
    auto* lock = Gtk::make_managed<Gtk::Image>();
    lock->set_from_icon_name("changes-prevent-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    titleRow->pack_start(*lock, Gtk::PACK_SHRINK);
  }
  Gtk::Label* title = dialogText(texts.title);
  // The markup replaces the label's text; escaping lets a title with "&" or "<" show literally
  // instead of breaking the markup.
  title->set_markup("<b><big>" + Glib::Markup::escape_text(texts.title) + "</big></b>");
  titleRow->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  content->pack_start(*titleRow, Gtk::PACK_SHRINK);
  if (!texts.text.empty()) content->pack_start(*dialogText(texts.text), Gtk::PACK_SHRINK);

  // The text lives only in the field's wiped buffer.
  auto* field = Gtk::make_managed<PasswordField>("Master-Passwort", texts.visibilityButton);
  field->entry().set_invisible_char(U'•');
  if (Gtk::Button* toggle = field->toggle()) {
    // The entry's current visibility becomes the new obscured flag, which flips it: a hidden text
    // gives false and is revealed, a shown one gives true and is hidden.
    toggle->signal_clicked().connect(
        [field] { field->setObscured(field->entry().get_visibility()); });
  }
  content->pack_start(*field, Gtk::PACK_SHRINK);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
  cancel->get_style_context()->add_class("flat");
  cancel->signal_clicked().connect(dismissWithoutResult(context));
  auto* confirm = Gtk::make_managed<Gtk::Button>(texts.confirmLabel);
  confirm->get_style_context()->add_class("suggested-action");
  const std::function<void()> close = dismissWithTrue(context);
  // The text is read before the dialog closes, because closing empties the field and the result
  // would then be an empty password.
  const auto take = [field, entered, close] {
    *entered = field->text();
    close();
  };
  confirm->signal_clicked().connect(take);
  field->entry().signal_activate().connect(take);
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*confirm, Gtk::PACK_SHRINK);
  content->pack_start(*buttons, Gtk::PACK_SHRINK);

  // The focus is taken when the entry is mapped, since during this build it is not yet inside a
  // window.
  field->entry().signal_map().connect([field] { field->entry().grab_focus(); });
  content->show_all();
  return content;
}

platform::Task<std::optional<platform::SecretBytes>> askPassword(const ScreenContext& context,
                                                                 std::string typeName,
                                                                 PasswordPromptTexts texts) {
  Navigator* navigator = context.navigator();
  // Without a navigator no dialog appears, and the caller sees the same result as after a cancel.
  if (navigator == nullptr) co_return std::nullopt;
  auto entered = std::make_shared<std::optional<platform::SecretBytes>>();
  // The dialog's screen empties its field when it is disposed, on every way it closes.
  platform::Task<Navigator::Result> closed = navigator->push(
      RouteKind::dialog, RouteSettings{},
      [typeName = std::move(typeName), texts = std::move(texts), entered](ScreenContext& dialog) {
        return std::make_unique<PlainWidgetScreen>(
            typeName, [&] { return buildPasswordPromptDialog(dialog, entered, texts); });
      });
  (void)co_await closed;
  std::optional<platform::SecretBytes> password = std::move(*entered);
  // A moved-from optional still counts as holding a value, so it is emptied explicitly; the button
  // handlers share this pointer.
  entered->reset();
  co_return password;
}

}  // namespace brimlode::shell::views
