/*
 * Shows the recovery state of the vault in a dialog and starts the actions that change it. A
 * button calls run, which spawns the action flow with the card as its view; the flow can ask for
 * the master password through the card and reports back through stateChanged. Each such report
 * rebuilds the content from state_ and the vault service, so the widgets hold no state of their
 * own. Pointers to rendered parts are good only until the next render.
 */
#include "shell/views/recovery_code_card_view.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/password_prompt_dialog.h"
#include "shell/views/recovery_word_grid.h"

namespace brimlode::shell::views {

using platform::SecretBytes;
using platform::Task;

namespace {

constexpr int kCardMinWidth = 360;
constexpr int kCardMaxHeight = 640;

Gtk::Label* wrappedLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(40);
  return label;
}

// Takes plain text: it is escaped here, so callers must not pass markup.
Gtk::Label* titleLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_xalign(0);
  label->set_markup("<b><big>" + Glib::Markup::escape_text(text) + "</big></b>");
  return label;
}

}  // namespace

// Leaves lockSymbol and visibilityButton at false, so the title has no lock beside it and the
// field has no reveal button. The empty text means that no explanation is shown.
Task<std::optional<SecretBytes>> showMasterPasswordPrompt(const ScreenContext& context,
                                                          std::string confirmLabel) {
  return askPassword(
      context, "MasterPasswordPromptDialog",
      {.title = "Master-Passwort bestätigen", .text = "", .confirmLabel = std::move(confirmLabel)});
}

// alive_ is declared before context_ and so is initialised first; context_ needs its weak token
// here, and swapping the two members would hand out a token that is not yet constructed. The
// service is held by reference and must outlive the card.
RecoveryCodeCard::RecoveryCodeCard(ScreenContext& context, core::VaultService& service)
    : context_(context.forPart(alive_.weak())),
      service_(service),
      root_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16)) {
  // At most 420 wide: the word grid and the wrapped texts stay within it.
  root_->set_size_request(kCardMinWidth, -1);
  root_->pack_start(*titleLabel("Recovery-Code"), Gtk::PACK_SHRINK);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The scroller asks for its content's natural height up to the maximum: content of 500 gets 500,
  // content of 800 gets 640 and scrolls.
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(kCardMaxHeight);
  // Only this inner box is refilled by render; the title and the scroller stay for the card's
  // whole life.
  content_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  scroller->add(*content_);
  root_->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  render();
}

// Also called by the destructor, so it can run twice on one card.
void RecoveryCodeCard::dispose() { alive_.revoke(); }

// Null when the current rendering lacks that action: with recovery inactive only enable has a
// button, and while a code is shown none has.
Gtk::Button* RecoveryCodeCard::actionButton(RecoveryCodeAction action) {
  return actions_[static_cast<size_t>(action)];
}

// The flow works on state_ and the card by reference, so it also gets a weak token tied to the
// card's life.
void RecoveryCodeCard::run(RecoveryCodeAction action) {
  platform::spawn(handleRecoveryCodeAction(service_, state_, *this, action, alive_.weak()));
}

Task<std::optional<SecretBytes>> RecoveryCodeCard::promptMasterPassword() {
  return showMasterPasswordPrompt(context_);
}

void RecoveryCodeCard::close() {
  if (Navigator* navigator = context_.navigator()) navigator->pop();
}

// Removing the managed children gives up the container's hold on them, so the stored pointers are
// cleared before anything new is built. close_ needs no clearing because both branches assign it.
void RecoveryCodeCard::render() {
  for (Gtk::Widget* child : content_->get_children()) content_->remove(*child);
  status_ = nullptr;
  error_ = nullptr;
  for (Gtk::Button*& button : actions_) button = nullptr;
  // A shown code takes precedence over the status, so the action buttons and an error text are
  // absent while it is on screen.
  if (state_.shownCode) {
    renderCode(*content_);
  } else {
    renderStatus(*content_);
  }
  root_->show_all();
}

void RecoveryCodeCard::renderStatus(Gtk::Box& content) {
  // Asked anew at each rendering, so that the icon, text and buttons follow a change made by an
  // action.
  const bool active = service_.isRecoveryEnabled();
  auto* statusRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(active ? "security-high-symbolic" : "security-low-symbolic",
                           Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon->get_style_context()->add_class(active ? style::kAccentText : style::kSecondaryText);
  statusRow->pack_start(*icon, Gtk::PACK_SHRINK);
  const std::string status = active ? "Recovery aktiv" : "Recovery inaktiv";
  status_ = Gtk::make_managed<Gtk::Label>();
  status_->set_markup("<span weight=\"semibold\">" + status + "</span>");
  status_->set_xalign(0);
  statusRow->pack_start(*status_, Gtk::PACK_EXPAND_WIDGET);
  content.pack_start(*statusRow, Gtk::PACK_SHRINK);

  content.pack_start(
      *wrappedLabel(active ? "Mit dem 24-Wörter Code kannst du dein Master-Passwort jederzeit "
                             "zurücksetzen. Generiere ihn neu wenn du den Verdacht hast, dass der "
                             "alte kompromittiert wurde."
                           : "Aktiviere Recovery, um deinen Tresor auch dann öffnen zu können, "
                             "wenn du das Master-Passwort vergisst."),
      Gtk::PACK_SHRINK);
  if (state_.errorText) {
    error_ = wrappedLabel("");
    // The error text is escaped because it is set as markup for its size.
    error_->set_markup("<span size=\"13pt\">" + Glib::Markup::escape_text(*state_.errorText) +
                       "</span>");
    error_->get_style_context()->add_class(style::kErrorText);
    content.pack_start(*error_, Gtk::PACK_SHRINK);
  }
  if (active) {
    addAction(content, RecoveryCodeAction::regenerate, "Neu generieren", nullptr);
    addAction(content, RecoveryCodeAction::disable, "Deaktivieren", style::kErrorText);
  } else {
    addAction(content, RecoveryCodeAction::enable, "Aktivieren", "suggested-action");
  }
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_halign(Gtk::ALIGN_END);
  close_ = Gtk::make_managed<Gtk::Button>("Schließen");
  close_->get_style_context()->add_class("flat");
  close_->signal_clicked().connect(dismissWithoutResult(context_));
  buttons->pack_start(*close_, Gtk::PACK_SHRINK);
  content.pack_start(*buttons, Gtk::PACK_SHRINK);
}

// Adds the button and records it under its action, whose numeric value is the index into actions_;
// a further action needs a larger array. While an action is busy the button is insensitive, and
// the render after the busy flag clears makes it usable again.
Gtk::Button* RecoveryCodeCard::addAction(Gtk::Box& content, RecoveryCodeAction action,
                                         const char* label, const char* styleClass) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  if (styleClass != nullptr) button->get_style_context()->add_class(styleClass);
  button->set_sensitive(!state_.isBusy);
  button->signal_clicked().connect([this, action] { run(action); });
  content.pack_start(*button, Gtk::PACK_SHRINK);
  actions_[static_cast<size_t>(action)] = button;
  return button;
}

// Requires state_.shownCode to hold a value, which render checks before calling.
void RecoveryCodeCard::renderCode(Gtk::Box& content) {
  auto* warning = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  warning->get_style_context()->add_class(style::kWarningBanner);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  warning->pack_start(*icon, Gtk::PACK_SHRINK);
  warning->pack_start(
      *wrappedLabel("Dieser Code wird NUR jetzt angezeigt. Bewahre ihn sicher auf!"),
      Gtk::PACK_EXPAND_WIDGET);
  content.pack_start(*warning, Gtk::PACK_SHRINK);
  // The grid gets its own copy, so state_ keeps the code and a later render can build the grid
  // again.
  content.pack_start(*Gtk::make_managed<RecoveryWordGrid>(context_, state_.shownCode->copy(),
                                                          std::function<void()>{}),
                     Gtk::PACK_SHRINK);
  close_ = Gtk::make_managed<Gtk::Button>("Schließen");
  close_->get_style_context()->add_class("suggested-action");
  close_->signal_clicked().connect(dismissWithoutResult(context_));
  content.pack_start(*close_, Gtk::PACK_SHRINK);
}

// Returns without waiting for the dialog to close. The service is captured by reference and must
// outlive the open card; without a navigator nothing happens.
void showRecoveryCodeCard(const ScreenContext& context, core::VaultService& service) {
  Navigator* navigator = context.navigator();
  if (navigator == nullptr) return;
  Task<Navigator::Result> closed =
      navigator->push(RouteKind::dialog, RouteSettings{}, [&service](ScreenContext& dialog) {
        return std::make_unique<RecoveryCodeCard>(dialog, service);
      });
  (void)closed;
}

}  // namespace brimlode::shell::views
