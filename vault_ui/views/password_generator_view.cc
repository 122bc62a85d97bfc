/*
 * Builds the generator page once and then keeps its widgets in step with the controller. User
 * input goes from a widget's signal to the controller; a change of the controller's state
 * schedules refresh, which writes the values back into the widgets. The refreshing_ flag breaks
 * the circle, because setting a widget from code fires the same signals as a user does. The
 * constructor needs the controller before the widgets, and dispose cuts the listener before it
 * empties the fields.
 */
#include "vault_ui/views/password_generator_view.h"

#include <gtkmm/scrolledwindow.h>

#include <cmath>

#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/error_placeholder.h"
#include "vault_ui/date_texts.h"
#include "vault_ui/views/otp_generator_css.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

// Both ends of the slider and the marks under it come from these two values.
constexpr int kMinLength = 4;
constexpr int kMaxLength = 128;

struct ClassSwitch {
  CharClass kind;
  const char* label;
};
// The order here is the order of the rows on the page. Each kind is also cast to an index into
// switches_, which has four slots, so the values used must lie between 0 and 3.
constexpr std::array<ClassSwitch, 4> kClassSwitches{{
    {CharClass::uppercase, "Großbuchstaben (A-Z)"},
    {CharClass::lowercase, "Kleinbuchstaben (a-z)"},
    {CharClass::digits, "Ziffern (0-9)"},
    {CharClass::symbols, "Sonderzeichen (!@#$%...)"},
}};

// The label is managed: the container it is packed into takes over its lifetime, so a caller has
// to pack it.
Gtk::Label* styledLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->get_style_context()->add_class(styleClass);
  return label;
}

Gtk::Button* iconTextButton(const std::string& label, const char* icon) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  button->set_image_from_icon_name(icon, Gtk::ICON_SIZE_BUTTON);
  button->set_always_show_image(true);
  return button;
}

// Joins time, length and character set into one line; a length of 16 gives "16 Zeichen" as the
// middle part.
std::string historyMeta(const core::GeneratorHistoryItem& item) {
  return formatDateTimeGerman(item.generatedAt) + "  |  " + std::to_string(item.length) +
         " Zeichen  |  " + item.charset;
}

}  // namespace

// The controller must exist before build, which ends with a refresh that reads it. The listener
// comes last, so a state change can only schedule a refresh once the build step is over.
PasswordGeneratorView::PasswordGeneratorView(shell::ScreenContext& context,
                                             core::VaultService& service,
                                             core::SecureClipboard& clipboard,
                                             platform::Timers& timers) {
  controller_.emplace(context, service, clipboard, timers);
  root_ = shell::views::buildGuarded("PasswordGeneratorScreen", [this] { return build(); });
  stateWatch_ = controller_->state().addListener([this] { scheduleRefresh(); });
}

// The idle callback captures this and must not outlive the view. After dispose the connection is
// already cut, and cutting it again does nothing.
PasswordGeneratorView::~PasswordGeneratorView() { pendingRefresh_.disconnect(); }

// First stops everything that could call refresh, then ends the controller, then empties the
// widgets. A refresh running after this point would write the password back and reset refreshing_.
void PasswordGeneratorView::dispose() {
  pendingRefresh_.disconnect();
  stateWatch_ = {};
  controller_->end();
  refreshing_ = true;  // the emptied field must not reach the ended controller
  shell::views::emptyTextFields(*root_);
  // password_ is null until buildOutputCard has run, hence the test.
  if (password_ != nullptr) password_->set_text("");
}

// Assembles the page from top to bottom; the title stays in place while the body below it scrolls
// vertically. The refresh at the end touches widgets from all the sections, so they must be built
// before it.
Gtk::Widget* PasswordGeneratorView::build() {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->get_style_context()->add_class("page");
  auto* title = styledLabel("Passwort-Generator", style::kPageTitle);
  title->property_margin_start() = 16;
  title->property_margin_top() = 12;
  title->property_margin_bottom() = 4;
  page->pack_start(*title, Gtk::PACK_SHRINK);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* centred = Gtk::make_managed<shell::views::CenteredPageBody>();
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 20);
  body->property_margin() = 16;
  body->pack_start(*buildOutputCard(), Gtk::PACK_SHRINK);
  body->pack_start(*buildLength(), Gtk::PACK_SHRINK);
  body->pack_start(*buildClasses(), Gtk::PACK_SHRINK);
  body->pack_start(*buildActions(), Gtk::PACK_SHRINK);
  body->pack_start(*buildHistory(), Gtk::PACK_SHRINK);
  centred->add(*body);
  scroller->add(*centred);
  page->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  // Has to follow show_all: set earlier, it would leave the heading and the button inside the
  // history hidden for good. From here on a show_all from outside cannot reveal an empty history,
  // and rebuildHistoryRows alone decides.
  history_->set_no_show_all(true);
  refresh();
  return page;
}

Gtk::Widget* PasswordGeneratorView::buildOutputCard() {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  card->get_style_context()->add_class(style::kGeneratorCard);
  password_ = Gtk::make_managed<Gtk::Label>();
  password_->get_style_context()->add_class(style::kGeneratedPassword);
  password_->set_justify(Gtk::JUSTIFY_CENTER);
  password_->set_line_wrap(true);
  // A password need not contain a space to break at, so it wraps at any character. With at most
  // two lines, a long one, up to 128 characters, may end in an ellipsis; the label still holds the
  // whole text.
  password_->set_line_wrap_mode(Pango::WRAP_CHAR);
  password_->set_lines(2);
  password_->set_ellipsize(Pango::ELLIPSIZE_END);
  password_->set_selectable(true);
  // Making a label selectable also makes it focusable, so this comes afterwards to keep it out of
  // the keyboard focus order.
  password_->set_can_focus(false);
  card->pack_start(*password_, Gtk::PACK_SHRINK);
  meter_ = Gtk::make_managed<shell::views::StrengthMeter>(true);
  card->pack_start(*meter_, Gtk::PACK_SHRINK);
  length_ = styledLabel("", style::kScaleEnd);
  length_->set_xalign(0.5);
  card->pack_start(*length_, Gtk::PACK_SHRINK);
  return card;
}

// The badge and the slider start without the real length; the first refresh fills them from the
// controller's options.
Gtk::Widget* PasswordGeneratorView::buildLength() {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  heading->pack_start(*styledLabel("Länge", style::kGeneratorSection), Gtk::PACK_SHRINK);
  lengthBadge_ = styledLabel("", style::kLengthBadge);
  heading->pack_start(*lengthBadge_, Gtk::PACK_SHRINK);
  section->pack_start(*heading, Gtk::PACK_SHRINK);
  scale_ = Gtk::make_managed<Gtk::Scale>(Gtk::ORIENTATION_HORIZONTAL);
  scale_->set_range(kMinLength, kMaxLength);
  scale_->set_increments(1, 8);
  scale_->set_round_digits(0);
  scale_->set_digits(0);
  scale_->set_draw_value(false);
  scale_->get_style_context()->add_class(style::kLengthScale);
  scale_->add_mark(kMinLength, Gtk::POS_BOTTOM, std::to_string(kMinLength));
  scale_->add_mark(kMaxLength, Gtk::POS_BOTTOM, std::to_string(kMaxLength));
  scale_->get_accessible()->set_name("Länge");
  // Connected after set_range, which may itself move the value into the range; that first move
  // must not reach the controller as a user's choice. The value is a double, so lround turns it
  // into the nearest whole length.
  scale_->signal_value_changed().connect([this] {
    if (refreshing_) return;
    controller_->setLength(std::lround(scale_->get_value()));
  });
  section->pack_start(*scale_, Gtk::PACK_SHRINK);
  return section;
}

// Creates one switch per character class and the exclude field. The switches are not set here; the
// first refresh turns them on or off.
Gtk::Widget* PasswordGeneratorView::buildClasses() {
  auto* section = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  section->pack_start(*styledLabel("Zeichentypen", style::kGeneratorSection), Gtk::PACK_SHRINK);
  for (const ClassSwitch& entry : kClassSwitches) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* label = Gtk::make_managed<Gtk::Label>(entry.label);
    label->set_xalign(0);
    row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    auto* toggle = Gtk::make_managed<Gtk::Switch>();
    toggle->get_accessible()->set_name(entry.label);
    toggle->set_valign(Gtk::ALIGN_CENTER);
    const CharClass kind = entry.kind;
    // The false at the end of the connect call puts this handler ahead of GTK's own. Returning
    // false lets GTK apply the new state, returning true stops it.
    toggle->signal_state_set().connect(
        [this, toggle, kind](bool state) {
          if (refreshing_ || controller_->setClassEnabled(kind, state)) return false;
          // The last class in force stays on: the switch goes back at once.
          refreshing_ = true;
          // Setting the switch fires this handler again, now with true. As refreshing_ is set,
          // that inner call returns false at once and GTK applies "on"; the outer call then
          // returns true, so the refused "off" is never applied.
          toggle->set_active(true);
          refreshing_ = false;
          return true;
        },
        false);
    row->pack_end(*toggle, Gtk::PACK_SHRINK);
    // Stored by the value of the kind, not by row, so refresh and classSwitch find it whatever the
    // order of the table.
    switches_[static_cast<size_t>(kind)] = toggle;
    section->pack_start(*row, Gtk::PACK_SHRINK);
  }
  section->pack_start(*styledLabel("Zeichen ausschließen", style::kGeneratorSection),
                      Gtk::PACK_SHRINK);
  exclude_ = Gtk::make_managed<Gtk::Entry>();
  exclude_->set_placeholder_text("z.B. 0OlI1");
  exclude_->get_accessible()->set_name("Zeichen ausschließen");
  exclude_->set_icon_from_icon_name("action-unavailable-symbolic");
  // Reports each edit of the field, but not the text refresh writes or the emptying in dispose.
  exclude_->signal_changed().connect([this] {
    if (refreshing_) return;
    controller_->setExcludeText(exclude_->get_text());
  });
  section->pack_start(*exclude_, Gtk::PACK_SHRINK);
  return section;
}

Gtk::Widget* PasswordGeneratorView::buildActions() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // Gives both buttons the same width, also when the copy label changes its length.
  row->set_homogeneous(true);
  regenerate_ = iconTextButton("Neu generieren", "view-refresh-symbolic");
  regenerate_->signal_clicked().connect([this] { controller_->regeneratePassword(); });
  copy_ = Gtk::make_managed<Gtk::Button>();
  copy_->get_style_context()->add_class("suggested-action");
  // The copy icon turns into the check mark over 200 ms.
  copyIcon_ = Gtk::make_managed<Gtk::Stack>();
  copyIcon_->set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  copyIcon_->set_transition_duration(200);
  // refresh selects the visible icon by the names "copy" and "copied", so they must stay the same
  // in both places.
  copyIcon_->add(*namedIcon("edit-copy-symbolic", 16), "copy");
  copyIcon_->add(*namedIcon("object-select-symbolic", 16), "copied");
  copyLabel_ = Gtk::make_managed<Gtk::Label>("Kopieren");
  auto* copyContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  copyContent->set_halign(Gtk::ALIGN_CENTER);
  copyContent->pack_start(*copyIcon_, Gtk::PACK_SHRINK);
  copyContent->pack_start(*copyLabel_, Gtk::PACK_SHRINK);
  copy_->add(*copyContent);
  copy_->signal_clicked().connect(
      [this] { platform::spawn(controller_->copyGeneratedPassword()); });
  row->pack_start(*regenerate_, Gtk::PACK_EXPAND_WIDGET);
  row->pack_start(*copy_, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

// The heading and its button are permanent; only the contents of historyRows_ are replaced later.
Gtk::Widget* PasswordGeneratorView::buildHistory() {
  history_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  heading->pack_start(*styledLabel("Zuletzt generiert", style::kGeneratorSection),
                      Gtk::PACK_EXPAND_WIDGET);
  clearHistory_ = Gtk::make_managed<Gtk::Button>("Löschen");
  clearHistory_->get_style_context()->add_class(style::kTextButton);
  clearHistory_->signal_clicked().connect(
      [this] { platform::spawn(controller_->clearGeneratorHistory()); });
  heading->pack_end(*clearHistory_, Gtk::PACK_SHRINK);
  history_->pack_start(*heading, Gtk::PACK_SHRINK);
  historyRows_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  history_->pack_start(*historyRows_, Gtk::PACK_SHRINK);
  return history_;
}

// Puts the update off until the main loop gets to it, so a listener never changes widgets in the
// middle of a signal. The priority lets it run before GTK's resizing and redrawing, and
// pendingRefresh_ lets dispose cancel it.
void PasswordGeneratorView::scheduleRefresh() {
  runOnceWhenIdle(pendingRefresh_, Glib::PRIORITY_HIGH_IDLE, [this] { refresh(); });
}

// Copies the controller's whole state into the widgets and can be repeated freely. The flag stays
// set throughout, so the signals fired by these writes return early instead of being taken for
// input.
void PasswordGeneratorView::refresh() {
  refreshing_ = true;
  const PasswordGeneratorScreen& screen = *controller_;
  // Equal text is not written again, which leaves a selection made by the user in the label alone.
  if (password_->get_text() != screen.shownPassword()) password_->set_text(screen.shownPassword());
  password_->set_opacity(screen.opacity());
  // The strength is taken from password(), not from the text shown in the label.
  meter_->setScore(core::passwordStrength(screen.password()));
  length_->set_text(screen.lengthText());
  lengthBadge_->set_text(std::to_string(screen.options().length));
  // After a drag to 20 the scale already stands at 20 and is left alone; if the options say 20
  // while it stands at 16, it is moved.
  if (std::lround(scale_->get_value()) != screen.options().length) {
    scale_->set_value(static_cast<double>(screen.options().length));
  }
  for (const ClassSwitch& entry : kClassSwitches) {
    Gtk::Switch& toggle = *switches_[static_cast<size_t>(entry.kind)];
    if (toggle.get_active() != screen.classEnabled(entry.kind)) {
      toggle.set_active(screen.classEnabled(entry.kind));
    }
  }
  // Writing only a differing text keeps the cursor in place while the user types.
  if (exclude_->get_text() != screen.excludeText()) exclude_->set_text(screen.excludeText());
  const bool copied = screen.copied();
  copyLabel_->set_text(copied ? "Kopiert!" : "Kopieren");
  copyIcon_->set_visible_child(copied ? "copied" : "copy");
  copy_->get_accessible()->set_name(copyLabel_->get_text());
  copy_->set_sensitive(!copied);
  rebuildHistoryRows();
  refreshing_ = false;
}

// Hides the section when the history is empty and rebuilds the rows only when the list has
// changed, since refresh also runs for changes that leave the history as it was.
void PasswordGeneratorView::rebuildHistoryRows() {
  const std::vector<core::GeneratorHistoryItem> items = controller_->history();
  std::vector<std::pair<std::string, int64_t>> shown;
  for (const core::GeneratorHistoryItem& item : items)
    shown.emplace_back(item.password, item.generatedAt);
  setShown(*history_, !items.empty());
  // Password and time identify an item here, so a change in its length or character set alone
  // would not redraw the row. Clearing a list of one item gives an empty list that differs from
  // the stored one, so the old row is removed.
  if (shown == shownHistory_) return;
  shownHistory_ = std::move(shown);
  removeChildren(*historyRows_);
  // These pointers belong to the rows just removed and must go with them.
  historyButtons_.clear();
  for (const core::GeneratorHistoryItem& item : items) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->get_style_context()->add_class(style::kHistoryRow);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    Gtk::Label* password = styledLabel(item.password, style::kHistoryPassword);
    password->set_line_wrap(true);
    password->set_line_wrap_mode(Pango::WRAP_CHAR);
    password->set_lines(2);
    password->set_ellipsize(Pango::ELLIPSIZE_END);
    column->pack_start(*password, Gtk::PACK_SHRINK);
    column->pack_start(*styledLabel(historyMeta(item), style::kHistoryMeta), Gtk::PACK_SHRINK);
    row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
    auto* copy = Gtk::make_managed<Gtk::Button>();
    copy->set_image_from_icon_name("edit-copy-symbolic", Gtk::ICON_SIZE_BUTTON);
    copy->set_relief(Gtk::RELIEF_NONE);
    copy->set_tooltip_text("Kopieren");
    copy->get_accessible()->set_name("Kopieren");
    copy->set_valign(Gtk::ALIGN_CENTER);
    // The item is captured by value, because the list it comes from ends with this call while the
    // button lives on.
    copy->signal_clicked().connect(
        [this, item] { platform::spawn(controller_->copyHistoryPassword(item)); });
    row->pack_end(*copy, Gtk::PACK_SHRINK);
    historyRows_->pack_start(*row, Gtk::PACK_SHRINK);
    historyButtons_.push_back(copy);
  }
  // New widgets start hidden, and the page's show_all is long past. Calling it on history_ would
  // have no effect, as that box is excluded from show_all.
  historyRows_->show_all();
}

}  // namespace brimlode::vault_ui::views
