/*
 * Shows the form for a new or existing entry; the values live in an EntryEditorScreen controller
 * and the widgets mirror them. Typing goes from an input's changed signal to setText(), and a
 * state change comes back through scheduleRefresh() to refresh(), which writes the controller's
 * values into the widgets. The refreshing_ flag breaks that circle: while it is set, the changed
 * handlers ignore what the code itself writes. build() has to create the widgets before its
 * closing refresh(), and an existing entry is loaded in an idle callback after that. dispose()
 * cuts the callbacks and the listener, then empties the inputs.
 */
#include "vault_ui/views/entry_editor_view.h"

#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include "core/records/category_icon.h"
#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/error_placeholder.h"
#include "shell/views/text_limits.h"
#include "vault_ui/views/category_chip.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

// Gtk::TextBuffer has no length limit of its own, unlike Gtk::Entry, so buildNotes() hands this
// one to limitTextBuffer().
constexpr size_t kNotesMaxChars = 50'000;

// Index of an input in inputs_ and errors_. labelledInput() fills both places; password and notes
// are built without it, hence their special handling in input() and refresh().
size_t slot(EntryInput input) { return static_cast<size_t>(input); }

Gtk::Box* section(const std::string& heading) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  if (!heading.empty()) {
    auto* label = Gtk::make_managed<Gtk::Label>(heading);
    label->set_xalign(0);
    label->get_style_context()->add_class(style::kSectionLabel);
    box->pack_start(*label, Gtk::PACK_SHRINK);
  }
  return box;
}

Gtk::Box* framed() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box->get_style_context()->add_class(style::kFieldBox);
  return box;
}

// Starts hidden and stays so through page->show_all(), or an empty line would stand below each
// input. showError() makes it visible.
Gtk::Label* errorText() {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->get_style_context()->add_class(shell::style::kErrorText);
  label->set_no_show_all(true);
  return label;
}

// No error clears the text and hides the label, so a message that no longer applies takes up no
// room.
void showError(Gtk::Label& label, const std::optional<std::string>& error) {
  label.set_text(error.value_or(""));
  setShown(label, error.has_value());
}

}  // namespace

EntryEditorView::EntryEditorView(shell::ScreenContext& context, core::VaultService& vault,
                                 std::optional<std::string> entryId)
    : iconChooser_(context.navigator()), context_(context) {
  const bool load = entryId.has_value();
  controller_.emplace(context, vault, iconChooser_, CompletedActionHook{}, std::move(entryId));
  root_ = shell::views::buildGuarded("EntryEditorScreen", [this] { return build(); });
  stateWatch_ = controller_->state().addListener([this] { scheduleRefresh(); });
  // Leaving the screen is put to confirmDiscardChanges(), which is why the back button asks the
  // navigator with maybePop() rather than closing the view itself.
  context.setPopGuard([this] { return controller_->confirmDiscardChanges(); });
  // Default idle priority lies below GTK's redraw, which lets the empty form appear first. A new
  // entry has no id and nothing to load.
  if (load) {
    // The form shows empty for its first frame; the entry comes after it.
    pendingLoad_ = Glib::signal_idle().connect(
        [this] {
          controller_->loadEntry();
          // Returning false removes the idle source, so the load runs once and doesn't overwrite
          // later edits.
          return false;
        },
        Glib::PRIORITY_DEFAULT_IDLE);
  }
}

// Both callbacks capture this, and a sigc::connection doesn't disconnect itself when destroyed.
EntryEditorView::~EntryEditorView() {
  pendingRefresh_.disconnect();
  pendingLoad_.disconnect();
}

// wipe() has to come last, when neither a waiting load or refresh nor the listener can fill the
// emptied inputs again from the controller.
void EntryEditorView::dispose() {
  pendingRefresh_.disconnect();
  pendingLoad_.disconnect();
  stateWatch_ = {};
  wipe();
}

// With refreshing_ set, the changed handlers return early, so emptying an input isn't reported to
// the controller as the user deleting the text. The null tests cover a build() that ended before
// these widgets were made.
void EntryEditorView::wipe() {
  refreshing_ = true;
  if (tags_ != nullptr) tags_->wipe();
  if (fields_ != nullptr) fields_->wipe();
  if (notes_ != nullptr) shell::views::wipeTextBuffer(notes_->get_buffer());
  shell::views::emptyTextFields(*root_);
  refreshing_ = false;
}

// The password's Gtk::Entry sits inside password_, not in inputs_. Notes are a Gtk::TextView, so
// EntryInput::notes has no entry to return and must not be passed.
Gtk::Entry& EntryEditorView::input(EntryInput kind) {
  if (kind == EntryInput::password) return password_->entry();
  return *inputs_[slot(kind)];
}

Gtk::Label& EntryEditorView::errorLabel(EntryInput kind) { return *errors_[slot(kind)]; }

Gtk::Widget* EntryEditorView::build() {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  page->get_style_context()->add_class("page");
  page->pack_start(*buildHeadBar(), Gtk::PACK_SHRINK);

  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* centred = Gtk::make_managed<shell::views::CenteredPageBody>();
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 18);
  body->property_margin() = 16;

  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  iconBox_ = Gtk::make_managed<Gtk::Button>();
  iconImage_ = namedIcon("folder-symbolic", 28);
  iconBox_->add(*iconImage_);
  iconBox_->set_size_request(56, 56);
  iconBox_->set_valign(Gtk::ALIGN_START);
  iconBox_->get_style_context()->add_class(style::kHeaderTile);
  iconBox_->set_tooltip_text("Symbol wählen");
  iconBox_->get_accessible()->set_name("Symbol wählen");
  iconBox_->signal_clicked().connect([this] { platform::spawn(controller_->openIconChooser()); });
  head->pack_start(*iconBox_, Gtk::PACK_SHRINK);
  head->pack_start(*labelledInput(EntryInput::title, "Bezeichnung *", nullptr, 255,
                                  Gtk::INPUT_PURPOSE_FREE_FORM),
                   Gtk::PACK_EXPAND_WIDGET);
  // labelledInput() has just stored the entry in inputs_, so this has to come after that call.
  inputs_[slot(EntryInput::title)]->set_placeholder_text("z.B. Google, GitHub, Bank...");
  body->pack_start(*head, Gtk::PACK_SHRINK);

  Gtk::Box* category = section("Kategorie");
  categories_ = Gtk::make_managed<Gtk::FlowBox>();
  categories_->set_selection_mode(Gtk::SELECTION_NONE);
  categories_->set_column_spacing(6);
  categories_->set_row_spacing(6);
  categories_->set_max_children_per_line(12);
  categories_->set_homogeneous(false);
  category->pack_start(*categories_, Gtk::PACK_SHRINK);
  body->pack_start(*category, Gtk::PACK_SHRINK);

  tags_ = Gtk::make_managed<TagsEditorView>(
      controller_->tagsEditor(), [this] { return controller_->tags(); },
      [this] { return controller_->tagSuggestions(); });
  body->pack_start(*tags_, Gtk::PACK_SHRINK);
  body->pack_start(*buildCredentials(), Gtk::PACK_SHRINK);
  body->pack_start(*buildTotp(), Gtk::PACK_SHRINK);
  body->pack_start(*buildNotes(), Gtk::PACK_SHRINK);
  fields_ = Gtk::make_managed<CustomFieldsEditorView>(context_, controller_->customFieldsEditor());
  body->pack_start(*fields_, Gtk::PACK_SHRINK);

  centred->add(*body);
  scroller->add(*centred);
  // The input taking the keyboard focus scrolls into view.
  body->set_focus_vadjustment(scroller->get_vadjustment());
  page->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  // Runs last because it uses widgets from each part of the form. It also settles what show_all()
  // left alone: the error texts, the spinner, the strength meter, and the TOTP button and box
  // carry no_show_all.
  refresh();
  return page;
}

Gtk::Widget* EntryEditorView::buildHeadBar() {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  bar->property_margin_start() = 8;
  bar->property_margin_end() = 8;
  bar->property_margin_top() = 12;
  bar->property_margin_bottom() = 4;
  back_ = Gtk::make_managed<Gtk::Button>();
  back_->set_image(*namedIcon("go-previous-symbolic", 20));
  back_->set_relief(Gtk::RELIEF_NONE);
  back_->set_tooltip_text("Zurück");
  back_->get_accessible()->set_name("Zurück");
  back_->signal_clicked().connect([this] {
    if (shell::Navigator* navigator = context_.navigator()) navigator->maybePop();
  });
  bar->pack_start(*back_, Gtk::PACK_SHRINK);
  title_ = Gtk::make_managed<Gtk::Label>(controller_->screenTitle());
  title_->set_xalign(0);
  title_->set_ellipsize(Pango::ELLIPSIZE_END);
  title_->get_style_context()->add_class(style::kPageTitle);
  bar->pack_start(*title_, Gtk::PACK_EXPAND_WIDGET);
  favorite_ = Gtk::make_managed<IconActionButton>("non-starred-symbolic", "Zu Favoriten hinzufügen",
                                                  [this] { controller_->toggleFavorite(); });
  bar->pack_start(*favorite_, Gtk::PACK_SHRINK);
  save_ = Gtk::make_managed<Gtk::Button>();
  auto* saveContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* saveText = Gtk::make_managed<Gtk::Label>("Speichern");
  saving_ = Gtk::make_managed<Gtk::Spinner>();
  saving_->set_size_request(18, 18);
  saving_->set_no_show_all(true);
  // Kept out of show_all() and shown by hand, so that an outer show_all() can't bring the text
  // back next to the spinner while saving.
  saveText->set_no_show_all(true);
  saveText->show();
  // The text has to be the first child: refresh() hides get_children().front() while saving.
  saveContent->pack_start(*saveText, Gtk::PACK_SHRINK);
  saveContent->pack_start(*saving_, Gtk::PACK_SHRINK);
  save_->add(*saveContent);
  save_->set_relief(Gtk::RELIEF_NONE);
  save_->get_style_context()->add_class(style::kTextButton);
  save_->get_accessible()->set_name("Speichern");
  save_->signal_clicked().connect([this] { platform::spawn(controller_->onSavePressed()); });
  bar->pack_start(*save_, Gtk::PACK_SHRINK);
  return bar;
}

// Forwards typing to the controller. Without the refreshing_ test, the writes of refresh() and
// wipe() would be reported as typing too. The handler can hold the entry by reference because it
// belongs to that same entry's signal.
void EntryEditorView::connectInput(EntryInput kind, Gtk::Entry& entry) {
  entry.signal_changed().connect([this, kind, &entry] {
    if (refreshing_) return;
    controller_->setText(kind, entry.get_text());
  });
}

// Builds caption, entry and error text as a column and stores the last two under slot(kind), where
// input(), errorLabel() and refresh() look for them, so it has to run for a kind before the first
// refresh(). icon may be null, and a maxLength of 0 sets no limit, as for the TOTP secret.
Gtk::Widget* EntryEditorView::labelledInput(EntryInput kind, const std::string& label,
                                            const char* icon, int maxLength,
                                            Gtk::InputPurpose purpose) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* caption = Gtk::make_managed<Gtk::Label>(label);
  caption->set_xalign(0);
  caption->get_style_context()->add_class(shell::style::kSecondaryText);
  box->pack_start(*caption, Gtk::PACK_SHRINK);
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  if (icon != nullptr) entry->set_icon_from_icon_name(icon, Gtk::ENTRY_ICON_PRIMARY);
  if (maxLength > 0) entry->set_max_length(maxLength);
  entry->set_input_purpose(purpose);
  entry->get_accessible()->set_name(label);
  caption->set_mnemonic_widget(*entry);
  connectInput(kind, *entry);
  box->pack_start(*entry, Gtk::PACK_SHRINK);
  errors_[slot(kind)] = errorText();
  box->pack_start(*errors_[slot(kind)], Gtk::PACK_SHRINK);
  inputs_[slot(kind)] = entry;
  return box;
}

Gtk::Widget* EntryEditorView::buildCredentials() {
  Gtk::Box* box = section("Zugangsdaten");
  Gtk::Box* frame = framed();
  frame->pack_start(*labelledInput(EntryInput::username, "Benutzername", "avatar-default-symbolic",
                                   2048, Gtk::INPUT_PURPOSE_FREE_FORM),
                    Gtk::PACK_SHRINK);
  frame->pack_start(*labelledInput(EntryInput::email, "E-Mail", "mail-unread-symbolic", 2048,
                                   Gtk::INPUT_PURPOSE_EMAIL),
                    Gtk::PACK_SHRINK);

  auto* passwordLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  password_ = Gtk::make_managed<shell::views::PasswordField>("Passwort", true);
  password_->entry().set_max_length(4096);
  // The handler tells the controller, and refresh() then sets the field from obscurePassword(), so
  // the two don't drift apart.
  password_->toggle()->signal_clicked().connect(
      [this] { controller_->togglePasswordVisibility(); });
  // password_ isn't built by labelledInput(), so its changed signal is connected here.
  connectInput(EntryInput::password, password_->entry());
  passwordLine->pack_start(*password_, Gtk::PACK_EXPAND_WIDGET);
  generate_ = Gtk::make_managed<Gtk::Button>();
  generate_->set_image(*namedIcon("view-refresh-symbolic", 18));
  generate_->set_relief(Gtk::RELIEF_NONE);
  generate_->set_valign(Gtk::ALIGN_END);
  generate_->set_tooltip_text("Passwort generieren");
  generate_->get_accessible()->set_name("Passwort generieren");
  // The new password isn't put into the field here; it arrives as text(EntryInput::password) in
  // refresh().
  generate_->signal_clicked().connect([this] { controller_->regenerateEntryPassword(); });
  passwordLine->pack_start(*generate_, Gtk::PACK_SHRINK);
  frame->pack_start(*passwordLine, Gtk::PACK_SHRINK);
  meter_ = Gtk::make_managed<shell::views::StrengthMeter>(true);
  meter_->set_no_show_all(true);
  frame->pack_start(*meter_, Gtk::PACK_SHRINK);

  frame->pack_start(*labelledInput(EntryInput::website, "Webseite", "web-browser-symbolic", 2048,
                                   Gtk::INPUT_PURPOSE_URL),
                    Gtk::PACK_SHRINK);
  box->pack_start(*frame, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget* EntryEditorView::buildTotp() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* heading = Gtk::make_managed<Gtk::Label>("Einmalpasswort (TOTP)");
  heading->set_xalign(0);
  heading->get_style_context()->add_class(style::kSectionLabel);
  head->pack_start(*heading, Gtk::PACK_EXPAND_WIDGET);
  addTotp_ = Gtk::make_managed<Gtk::Button>("Hinzufügen");
  addTotp_->set_relief(Gtk::RELIEF_NONE);
  addTotp_->get_style_context()->add_class(style::kTextButton);
  addTotp_->set_no_show_all(true);
  addTotp_->signal_clicked().connect([this] { controller_->addTotp(); });
  head->pack_start(*addTotp_, Gtk::PACK_SHRINK);
  box->pack_start(*head, Gtk::PACK_SHRINK);
  totpBox_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  totpBox_->get_style_context()->add_class(style::kFieldBox);
  totpBox_->pack_start(*labelledInput(EntryInput::totpSecret, "TOTP-Schlüssel (Secret)",
                                      "dialog-password-symbolic", 0, Gtk::INPUT_PURPOSE_FREE_FORM),
                       Gtk::PACK_EXPAND_WIDGET);
  inputs_[slot(EntryInput::totpSecret)]->set_placeholder_text("Base32-codierter Schlüssel");
  removeTotp_ = Gtk::make_managed<IconActionButton>(
      "user-trash-symbolic", "OTP entfernen", [this] { controller_->removeTotp(); }, "#FF4444");
  removeTotp_->set_valign(Gtk::ALIGN_CENTER);
  totpBox_->pack_start(*removeTotp_, Gtk::PACK_SHRINK);
  // The flag makes page->show_all() skip the box with all it holds, so the children are shown here
  // by hand. refresh() then shows or hides the box as a whole, and the error text inside stays
  // hidden through its own flag.
  totpBox_->set_no_show_all(true);
  totpBox_->show_all_children();
  box->pack_start(*totpBox_, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget* EntryEditorView::buildNotes() {
  Gtk::Box* box = section("Notizen");
  Gtk::Box* frame = framed();
  notes_ = Gtk::make_managed<Gtk::TextView>();
  notes_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  notes_->get_accessible()->set_name("Notizen");
  shell::views::limitTextBuffer(notes_->get_buffer(), kNotesMaxChars);
  notes_->get_buffer()->signal_changed().connect([this] {
    if (refreshing_) return;
    controller_->setText(EntryInput::notes, notes_->get_buffer()->get_text());
  });
  // Four lines high at first; the page scrolls a longer text.
  notes_->set_size_request(-1, 88);
  // The hint of an empty text view.
  auto* hint = Gtk::make_managed<Gtk::Label>("Optionale Notizen...");
  hint->set_xalign(0);
  hint->get_style_context()->add_class(shell::style::kSecondaryText);
  hint->set_no_show_all(true);
  // Separate from the handler above and without its refreshing_ test: the hint has to follow the
  // text also when refresh() loads notes or wipe() clears them. Loading "abc" gives size 3 and
  // hides it; clearing gives 0 and brings it back.
  notes_->get_buffer()->signal_changed().connect(
      [this, hint] { setShown(*hint, notes_->get_buffer()->size() == 0); });
  hint->show();
  frame->pack_start(*hint, Gtk::PACK_SHRINK);
  frame->pack_start(*notes_, Gtk::PACK_SHRINK);
  box->pack_start(*frame, Gtk::PACK_SHRINK);
  return box;
}

// Waiting for idle lets the handler that caused the change finish first: a click on a category
// chip can lead to refreshCategories(), which removes that very chip.
void EntryEditorView::scheduleRefresh() {
  runOnceWhenIdle(pendingRefresh_, Glib::PRIORITY_HIGH_IDLE, [this] { refresh(); });
}

void EntryEditorView::refresh() {
  refreshing_ = true;
  EntryEditorScreen& form = *controller_;
  for (EntryInput kind : {EntryInput::title, EntryInput::username, EntryInput::password,
                          EntryInput::email, EntryInput::website, EntryInput::totpSecret}) {
    Gtk::Entry& entry = input(kind);
    // set_text() moves the cursor to the start, so it is called only when the texts differ. After
    // typing "ab" the controller already holds "ab" and the cursor stays put; after a newly
    // generated password they differ and the field is rewritten.
    if (entry.get_text() != form.text(kind)) entry.set_text(form.text(kind));
  }
  if (notes_->get_buffer()->get_text() != form.text(EntryInput::notes)) {
    notes_->get_buffer()->set_text(form.text(EntryInput::notes));
  }
  refreshing_ = false;

  title_->set_text(form.screenTitle());
  favorite_->setIcon(form.favorite() ? "starred-symbolic" : "non-starred-symbolic");
  favorite_->setLabel(form.favorite() ? "Aus Favoriten entfernen" : "Zu Favoriten hinzufügen");
  if (form.favorite()) {
    favorite_->get_style_context()->add_class(style::kFavoriteMarker);
  } else {
    favorite_->get_style_context()->remove_class(style::kFavoriteMarker);
  }
  save_->set_sensitive(!form.isSaving());
  setShown(*saving_, form.isSaving());
  if (form.isSaving()) {
    saving_->start();
  } else {
    saving_->stop();
  }
  if (auto* content = dynamic_cast<Gtk::Box*>(save_->get_child())) {
    setShown(*content->get_children().front(), !form.isSaving());
  }
  iconImage_->set_from_icon_name(
      core::categoryIcon(form.category() ? std::optional<std::string_view>(*form.category())
                                         : std::optional<std::string_view>("Sonstiges"))
          .iconName,
      Gtk::ICON_SIZE_BUTTON);
  // A pixel size takes precedence over ICON_SIZE_BUTTON, so the icon keeps the 28 it was built
  // with.
  iconImage_->set_pixel_size(28);

  password_->setObscured(form.obscurePassword());
  const std::string& password = form.text(EntryInput::password);
  // An empty password is not scored; the meter keeps its last score but is hidden by the next
  // line.
  if (!password.empty()) meter_->setScore(core::passwordStrength(password));
  setShown(*meter_, !password.empty());

  // Exactly one of the two shows: the button that adds a secret, or the box with its input and
  // remove button.
  setShown(*addTotp_, !form.showTotp());
  setShown(*totpBox_, form.showTotp());

  const EntryFormErrors& errors = form.errors();
  showError(*errors_[slot(EntryInput::title)], errors.title);
  showError(*errors_[slot(EntryInput::email)], errors.email);
  showError(*errors_[slot(EntryInput::website)], errors.website);
  showError(*errors_[slot(EntryInput::totpSecret)], errors.totpSecret);
  // No error is read from the form for these three. Username has a label from labelledInput(),
  // which stays hidden; password and notes have none, hence the null test.
  for (EntryInput kind : {EntryInput::username, EntryInput::password, EntryInput::notes}) {
    if (errors_[slot(kind)] != nullptr) errors_[slot(kind)]->hide();
  }

  refreshCategories();
  tags_->refresh();
  fields_->refresh();
}

// Rebuilds the chips when the list or the choice has changed. A keystroke in another input can
// lead here too, and rebuilding each time would replace a chip while it is being pressed. Tapping
// from "Bank" to "Mail" leaves the list equal but changes the choice, so the chips are made anew
// with the new mark.
void EntryEditorView::refreshCategories() {
  std::vector<std::string> categories = controller_->vaultCategories();
  if (categories == shownCategories_ && controller_->category() == shownCategory_ &&
      !categories_->get_children().empty()) {
    return;
  }
  shownCategories_ = std::move(categories);
  shownCategory_ = controller_->category();
  removeChildren(*categories_);
  for (const std::string& category : shownCategories_) {
    // With no category chosen, shownCategory_ is empty and equals no name, so no chip is marked.
    // The handler copies the name because shownCategories_ is replaced at the next rebuild.
    auto* chip =
        Gtk::make_managed<CategoryChip>(category, shownCategory_ == category,
                                        [this, category] { controller_->tapCategory(category); });
    categories_->add(*chip);
  }
  // The FlowBoxChild around each chip would otherwise be a Tab stop of its own.
  for (Gtk::Widget* child : categories_->get_children()) child->set_can_focus(false);
  categories_->show_all();
}

}  // namespace brimlode::vault_ui::views
