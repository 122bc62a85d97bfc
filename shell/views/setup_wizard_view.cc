/*
 * Builds the setup wizard's widgets and then redraws them from the controller's state. Clicks and
 * edits go to the SetupWizard in controller_; its listener calls render, which copies the state
 * into the fields, the switch and the buttons and leaves one step's page visible. The recovery
 * step's content is replaced when the recovery view or the word check changes. rendering_ marks
 * changes made by render itself, so that the signals they fire do not go back to the controller.
 * dispose keeps the controller until the fields are cleared, and render does nothing after it.
 */
#include "shell/views/setup_wizard_view.h"

#include <glibmm/markup.h>

#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/snack_bar_host.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/labelled_button.h"

namespace brimlode::shell::views {

namespace {

constexpr int kColumnWidth = 440;
constexpr char kCopiedText[] = "In Zwischenablage kopiert (temporär!)";

// Takes Pango markup, not plain text: a caller whose text may hold an ampersand or angle bracket
// has to escape it first, or the label cannot parse it. The character limit bounds the natural
// width, which would otherwise follow the unwrapped text.
Gtk::Label* wrapped(const std::string& markup, const char* styleClass = nullptr,
                    bool centred = false) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_markup(markup);
  label->set_line_wrap(true);
  label->set_max_width_chars(44);
  label->set_xalign(centred ? 0.5F : 0.0F);
  // xalign only places the text block within the label; the lines of a wrapped text are centred
  // among themselves by the justification.
  if (centred) label->set_justify(Gtk::JUSTIFY_CENTER);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

// Escapes the text before it goes inside the span, so a title with an ampersand is shown as typed
// instead of breaking the markup.
Gtk::Label* stepTitle(const std::string& text) {
  return wrapped("<span size=\"20pt\" weight=\"600\">" + Glib::Markup::escape_text(text) +
                 "</span>");
}

Gtk::Label* plainText(const std::string& text) {
  return wrapped(Glib::Markup::escape_text(text), style::kSecondaryText);
}

// A box with an icon and a text, in the look of `styleClass`.
Gtk::Widget* noticeBox(const char* styleClass, const char* iconName, const std::string& text) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  box->get_style_context()->add_class(styleClass);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  // Keeps the icon at the top of the box when the text wraps to several lines.
  icon->set_valign(Gtk::ALIGN_START);
  // Plain text here, unlike in wrapped, so nothing needs escaping.
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_line_wrap(true);
  label->set_xalign(0);
  label->set_max_width_chars(40);
  box->pack_start(*icon, Gtk::PACK_SHRINK);
  box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  return box;
}

// "Zurück" at the start of the row, the forward button at its end.
Gtk::Widget* navigationRow(Gtk::Button* back, Gtk::Widget* forward) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(8);
  row->pack_start(*back, Gtk::PACK_SHRINK);
  row->pack_end(*forward, Gtk::PACK_SHRINK);
  return row;
}

Gtk::Box* stepColumn() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_margin_top(24);
  return column;
}

}  // namespace

Gtk::Widget* buildRecoveryNotActivatedDialog(ScreenContext& dialog) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_size_request(340, -1);
  content->pack_start(
      *wrapped("<b><big>" + Glib::Markup::escape_text(kRecoveryNotActivatedTitle) + "</big></b>"),
      Gtk::PACK_SHRINK);
  content->pack_start(*wrapped(Glib::Markup::escape_text(kRecoveryNotActivatedText)),
                      Gtk::PACK_SHRINK);
  auto* ok = Gtk::make_managed<Gtk::Button>("OK");
  ok->get_style_context()->add_class("suggested-action");
  ok->set_halign(Gtk::ALIGN_END);
  ok->signal_clicked().connect(dismissWithoutResult(dialog));
  content->pack_start(*ok, Gtk::PACK_SHRINK);
  // GTK 3 widgets start out hidden, so the finished content has to be shown along with its
  // children.
  content->show_all();
  return content;
}

// The order matters: the controller comes first because the hooks and button handlers reach it
// through this, then the pages, and render last, since it dereferences the widgets that the build
// methods store in members.
SetupWizardView::SetupWizardView(ScreenContext& context, const SetupRestoreStepFactory& restoreStep)
    : context_(context), scroller_(Gtk::make_managed<Gtk::ScrolledWindow>()) {
  // The window's navigator outlives the wizard, which is gone once the vault has opened.
  Navigator* rootNavigator = context.navigator();
  // The hooks read password_ and confirm_ when called, not now: both are null until
  // buildPasswordStep has run, so they must not be called before that. The flag tells the
  // controller whether there is a restore step.
  controller_.emplace(context, static_cast<bool>(restoreStep),
                      SetupWizard::ViewHooks{
                          .password = [this] { return password_->text(); },
                          .confirmation = [this] { return confirm_->text(); },
                          .clearPasswordFields =
                              [this] {
                                password_->clear();
                                confirm_->clear();
                              },
                          .recoveryNotActivated =
                              [rootNavigator] {
                                // Without a navigator there is nowhere to push the dialog, and the
                                // notice is left out.
                                if (rootNavigator == nullptr) return;
                                // The dialog's result is of no interest, so the task is not
                                // awaited and the hook returns without waiting for "OK".
                                platform::Task<Navigator::Result> closed = rootNavigator->push(
                                    RouteKind::dialog, {}, [](ScreenContext& dialog) {
                                      return std::make_unique<PlainWidgetScreen>(
                                          "RecoveryNotActivatedDialog",
                                          [&] { return buildRecoveryNotActivatedDialog(dialog); });
                                    });
                                (void)closed;
                              },
                      });

  // With no sideways scrolling the content has to fit the width; only a step taller than the
  // window scrolls.
  scroller_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_->get_style_context()->add_class("page");
  auto* body = Gtk::make_managed<CenteredPageBody>(kColumnWidth);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(32);
  column->set_margin_bottom(32);
  column->set_margin_start(24);
  column->set_margin_end(24);
  column->pack_start(*buildHeader(), Gtk::PACK_SHRINK);
  // One page per step; only the step's page is shown, so the column is as tall as that page.
  steps_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Has to exist before pages_ stores its pointer. It stays empty until the first render puts the
  // recovery content in.
  recoveryPage_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // The index in pages_ is the value of the SetupStep, so the order here has to follow the enum.
  // The last slot belongs to the restore step and stays null without a factory, which is why the
  // loops over pages_ test for null.
  pages_ = {buildWelcome(static_cast<bool>(restoreStep)), buildPasswordStep(), recoveryPage_,
            buildBiometricStep(), nullptr};
  if (restoreStep) {
    // restore_ owns the step's screen while steps_ shows its widget. The slot must be filled
    // before the packing loop, or the page would not get into the column.
    restore_ = restoreStep(context, [this] { controller_->goTo(SetupStep::welcome); });
    pages_[static_cast<size_t>(SetupStep::restore)] = &restore_->widget();
  }
  for (Gtk::Widget* page : pages_) {
    if (page != nullptr) steps_->pack_start(*page, Gtk::PACK_SHRINK);
  }
  column->pack_start(*steps_, Gtk::PACK_SHRINK);
  body->add(*column);
  scroller_->add(*body);
  // Shows everything below the scroller while the pages still take part in show_all. The flags set
  // afterwards keep a later show_all on an ancestor from bringing up hidden steps and empty error
  // labels; set earlier, they would leave the pages' own children hidden.
  scroller_->show_all();
  for (Gtk::Widget* page : pages_) {
    if (page != nullptr) page->set_no_show_all(true);
  }
  passwordError_->set_no_show_all(true);
  confirmError_->set_no_show_all(true);

  // Subscribed before the biometric availability is loaded, so that a change reported by that task
  // is drawn. The direct render call draws the starting state and builds the first recovery
  // content.
  changes_ = controller_->addListener([this] { render(); });
  render();
  platform::spawn(controller_->loadBiometricAvailabilityIntoState());
}

// Covers a view destroyed without an earlier dispose; after one, the call returns at once.
SetupWizardView::~SetupWizardView() { dispose(); }

// Reads the pages' own visible flags, not the controller, so it still answers after dispose. The
// result is empty if no page is flagged, as when the state names the restore step but no factory
// was given.
std::optional<SetupStep> SetupWizardView::shownStep() const {
  for (size_t step = 0; step < pages_.size(); ++step) {
    if (pages_[step] != nullptr && pages_[step]->get_visible()) return static_cast<SetupStep>(step);
  }
  return std::nullopt;
}

void SetupWizardView::dispose() {
  // An empty controller_ marks a finished dispose, so a second call does nothing.
  if (!controller_) return;
  // Dropping the subscription first keeps changes during the controller's shutdown from calling
  // render.
  changes_ = {};
  controller_->dispose();
  // Cleared while controller_ still exists: emptying a filled field can fire the changed handler
  // from buildPasswordStep, which calls passwordEdited on the controller.
  password_->clear();
  confirm_->clear();
  // Also before the reset, because the restore screen's back callback calls into the controller.
  if (restore_) restore_->dispose();
  controller_.reset();
}

Gtk::Widget* SetupWizardView::buildHeader() {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* badge = Gtk::make_managed<Gtk::Box>();
  badge->get_style_context()->add_class(style::kWizardBadge);
  badge->set_halign(Gtk::ALIGN_CENTER);
  auto* padlock = Gtk::make_managed<Gtk::Image>();
  padlock->set_from_icon_name("changes-prevent-symbolic", Gtk::ICON_SIZE_DIALOG);
  // Overrides the named icon size. Centred in a badge of at least 80 by 80, the 40 pixel icon
  // keeps (80 - 40) / 2 = 20 pixels free on each side.
  padlock->set_pixel_size(40);
  badge->set_size_request(80, 80);
  padlock->set_halign(Gtk::ALIGN_CENTER);
  padlock->set_valign(Gtk::ALIGN_CENTER);
  badge->set_center_widget(*padlock);
  header->pack_start(*badge, Gtk::PACK_SHRINK);
  // Pango counts letter spacing in 1024ths of a point, so 2048 adds 2 pt between the letters.
  Gtk::Label* product =
      wrapped("<span size=\"32pt\" weight=\"bold\" letter_spacing=\"2048\">Brimlode</span>",
              style::kAccentText, true);
  product->set_margin_top(12);
  header->pack_start(*product, Gtk::PACK_SHRINK);
  header->pack_start(
      *wrapped("<span size=\"14pt\">Sicherer Passwort-Manager</span>", style::kSecondaryText, true),
      Gtk::PACK_SHRINK);
  return header;
}

Gtk::Widget* SetupWizardView::buildWelcome(bool withRestore) {
  Gtk::Box* column = stepColumn();
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  card->get_style_context()->add_class(style::kCard);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("security-high-symbolic", Gtk::ICON_SIZE_DIALOG);
  icon->set_pixel_size(56);
  icon->get_style_context()->add_class(style::kAccentText);
  card->pack_start(*icon, Gtk::PACK_SHRINK);
  card->pack_start(
      *wrapped("<span size=\"20pt\" weight=\"600\">Willkommen bei Brimlode</span>", nullptr, true),
      Gtk::PACK_SHRINK);
  card->pack_start(*wrapped("Dein persönlicher Tresor für Passwörter, TOTP-Codes und sensible "
                            "Daten. Alles wird lokal mit AES-256-GCM verschlüsselt.",
                            style::kSecondaryText, true),
                   Gtk::PACK_SHRINK);
  column->pack_start(*card, Gtk::PACK_SHRINK);
  Gtk::Button* create = makeLabelledButton("Neuen Tresor erstellen", nullptr, "suggested-action");
  create->signal_clicked().connect([this] { controller_->goTo(SetupStep::masterPassword); });
  column->pack_start(*create, Gtk::PACK_SHRINK);
  // Has to agree with the restore slot in pages_: the button leads to a step that render can show
  // only if that slot is filled.
  if (withRestore) {
    Gtk::Button* restore = makeLabelledButton("Tresor aus Cloud wiederherstellen",
                                              "folder-download-symbolic", nullptr);
    restore->signal_clicked().connect([this] { controller_->goTo(SetupStep::restore); });
    column->pack_start(*restore, Gtk::PACK_SHRINK);
  }
  return column;
}

Gtk::Widget* SetupWizardView::buildPasswordStep() {
  Gtk::Box* column = stepColumn();
  column->pack_start(*stepTitle("Master-Passwort festlegen"), Gtk::PACK_SHRINK);
  column->pack_start(*plainText("Dieses Passwort schützt deinen gesamten Tresor. Wähle ein "
                                "starkes, einzigartiges Passwort."),
                     Gtk::PACK_SHRINK);
  password_ = Gtk::make_managed<PasswordField>("Master-Passwort", true);
  // The click changes only the controller's state; the field itself is switched when render hands
  // obscurePassword to setObscured.
  password_->toggle()->signal_clicked().connect([this] { controller_->toggleObscurePassword(); });
  // The meter is created further down, which works because the handler runs only once the text
  // changes. The score goes straight to the meter and is not part of what render draws.
  password_->entry().signal_changed().connect([this] {
    strength_->setScore(core::passwordStrength(password_->text().textView()));
    controller_->passwordEdited();
  });
  column->pack_start(*password_, Gtk::PACK_SHRINK);
  // Starts empty. render fills it with set_text, so error messages need no escaping.
  passwordError_ = wrapped("", style::kErrorText);
  column->pack_start(*passwordError_, Gtk::PACK_SHRINK);
  strength_ = Gtk::make_managed<StrengthMeter>(true);
  column->pack_start(*strength_, Gtk::PACK_SHRINK);
  confirm_ = Gtk::make_managed<PasswordField>("Passwort bestätigen", true);
  confirm_->toggle()->signal_clicked().connect([this] { controller_->toggleObscureConfirm(); });
  column->pack_start(*confirm_, Gtk::PACK_SHRINK);
  confirmError_ = wrapped("", style::kErrorText);
  column->pack_start(*confirmError_, Gtk::PACK_SHRINK);
  column->pack_start(*noticeBox(style::kWarningBanner, "dialog-warning-symbolic",
                                "Es gibt keine Möglichkeit, das Master-Passwort "
                                "wiederherzustellen. Merke es dir gut!"),
                     Gtk::PACK_SHRINK);
  Gtk::Button* back = makeLabelledButton("Zurück", nullptr, "flat");
  back->signal_clicked().connect([this] { controller_->goTo(SetupStep::welcome); });
  Gtk::Button* next = makeLabelledButton("Weiter", nullptr, "suggested-action");
  // Passes no text along: the controller gets at the two fields through the password and
  // confirmation hooks.
  next->signal_clicked().connect([this] { controller_->submitMasterPassword(); });
  column->pack_start(*navigationRow(back, next), Gtk::PACK_SHRINK);
  return column;
}

Gtk::Widget* SetupWizardView::buildBiometricStep() {
  Gtk::Box* column = stepColumn();
  column->pack_start(*stepTitle("Biometrie einrichten"), Gtk::PACK_SHRINK);
  column->pack_start(
      *plainText("Entsperre deinen Tresor schnell mit Fingerabdruck oder Gesichtserkennung."),
      Gtk::PACK_SHRINK);
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  card->get_style_context()->add_class(style::kCard);
  fingerprint_ = Gtk::make_managed<Gtk::Image>();
  fingerprint_->set_from_icon_name("auth-fingerprint-symbolic", Gtk::ICON_SIZE_DIALOG);
  fingerprint_->set_pixel_size(64);
  card->pack_start(*fingerprint_, Gtk::PACK_SHRINK);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(*wrapped("Biometrie aktivieren"), Gtk::PACK_SHRINK);
  texts->pack_start(*wrapped("Fingerabdruck oder Gesichtserkennung", style::kSecondaryText),
                    Gtk::PACK_SHRINK);
  biometricSwitch_ = Gtk::make_managed<Gtk::Switch>();
  biometricSwitch_->set_valign(Gtk::ALIGN_CENTER);
  biometricSwitch_->get_accessible()->set_name("Biometrie aktivieren");
  // Fires for set_active in render as well as for the user, hence the test of rendering_.
  // controller_ is empty after dispose.
  biometricSwitch_->property_active().signal_changed().connect([this] {
    if (rendering_ || !controller_) return;
    // Read before render puts the switch back. Say the state is off and the user switches on:
    // wanted is true, render sets the switch to off again, this handler is re-entered with
    // rendering_ set and returns, and then toggleBiometric(true) runs.
    const bool wanted = biometricSwitch_->get_active();
    // The switch follows the controller, which turns on only after the user authenticated.
    render();
    controller_->toggleBiometric(wanted);
  });
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  row->pack_end(*biometricSwitch_, Gtk::PACK_SHRINK);
  card->pack_start(*row, Gtk::PACK_SHRINK);
  column->pack_start(*card, Gtk::PACK_SHRINK);
  Gtk::Button* back = makeLabelledButton("Zurück", nullptr, "flat");
  back->signal_clicked().connect([this] { controller_->goTo(SetupStep::recovery); });
  create_ = Gtk::make_managed<BusyButton>("Tresor erstellen");
  create_->signal_clicked().connect([this] { controller_->createVault(); });
  column->pack_start(*navigationRow(back, create_), Gtk::PACK_SHRINK);
  return column;
}

// No button here swaps the content itself; the page is replaced when a render finds that the
// controller's recoveryView has changed.
Gtk::Widget* SetupWizardView::buildRecoveryIntro() {
  Gtk::Box* column = stepColumn();
  column->pack_start(*stepTitle("Recovery-Code"), Gtk::PACK_SHRINK);
  column->pack_start(
      *plainText("Ein 24-Wörter Recovery-Code ermöglicht dir den Zugriff auf deinen Tresor, falls "
                 "du dein Master-Passwort vergisst. Der Code wird NUR auf deinem Gerät erzeugt und "
                 "nie an einen Server gesendet."),
      Gtk::PACK_SHRINK);
  column->pack_start(*noticeBox(style::kAccentBox, "emblem-ok-symbolic",
                                "Empfohlen: Recovery-Code aktivieren. Drucke ihn aus oder schreibe "
                                "ihn auf Papier und bewahre ihn sicher auf."),
                     Gtk::PACK_SHRINK);
  Gtk::Button* enable = makeLabelledButton("Recovery-Code aktivieren (empfohlen)",
                                           "security-high-symbolic", "suggested-action");
  enable->signal_clicked().connect([this] { controller_->enableRecovery(); });
  column->pack_start(*enable, Gtk::PACK_SHRINK);
  Gtk::Button* skip = makeLabelledButton("Überspringen (Experten-Mode)", nullptr, nullptr);
  skip->signal_clicked().connect([this] { controller_->skipRecoveryCode(); });
  column->pack_start(*skip, Gtk::PACK_SHRINK);
  Gtk::Button* back = makeLabelledButton("Zurück", nullptr, "flat");
  back->set_halign(Gtk::ALIGN_START);
  back->signal_clicked().connect([this] { controller_->goTo(SetupStep::masterPassword); });
  column->pack_start(*back, Gtk::PACK_SHRINK);
  return column;
}

// Precondition: the state holds a recovery code, which is dereferenced here.
Gtk::Widget* SetupWizardView::buildRecoveryWords() {
  Gtk::Box* column = stepColumn();
  column->pack_start(*stepTitle("Dein Recovery-Code"), Gtk::PACK_SHRINK);
  column->pack_start(*plainText("Notiere oder drucke diese 24 Wörter in der korrekten "
                                "Reihenfolge. Wer den Code hat, kann deinen Tresor öffnen!"),
                     Gtk::PACK_SHRINK);
  const ScreenContext& context = controller_->context();
  // The grid is handed a copy() of the code, and the state keeps its own. The callback holds a
  // copy of the ScreenContext rather than this, and shows its message for 2 seconds, or not at all
  // without a snack bar host.
  grid_ = Gtk::make_managed<RecoveryWordGrid>(
      context, controller_->state().recovery.recoveryCode->copy(), [context] {
        if (SnackBarHost* bars = context.snackHost()) {
          bars->show(kCopiedText, core::SnackType::success, std::nullopt, std::chrono::seconds(2));
        }
      });
  column->pack_start(*grid_, Gtk::PACK_SHRINK);
  codeSaved_ = Gtk::make_managed<Gtk::CheckButton>("Ich habe den Code sicher gespeichert.");
  // The box does not enable the forward button itself; render does so from
  // state.recovery.codeSaved. The test of rendering_ stops render's own set_active from being
  // reported back as the user's tick.
  codeSaved_->signal_toggled().connect([this] {
    if (!rendering_) controller_->setCodeSaved(codeSaved_->get_active());
  });
  column->pack_start(*codeSaved_, Gtk::PACK_SHRINK);
  Gtk::Button* back = makeLabelledButton("Zurück", nullptr, "flat");
  back->signal_clicked().connect([this] { controller_->backFromWords(); });
  wordsNext_ = makeLabelledButton("Weiter", nullptr, "suggested-action");
  wordsNext_->signal_clicked().connect([this] { controller_->openWordCheck(); });
  column->pack_start(*navigationRow(back, wordsNext_), Gtk::PACK_SHRINK);
  return column;
}

Gtk::Widget* SetupWizardView::buildRecoveryDone() {
  Gtk::Box* column = stepColumn();
  // Skipping and confirming both end on this page. The wording is chosen while the page is built
  // and stays until rebuildRecoveryStep next builds it.
  const bool skipped = !controller_->state().recovery.useRecoveryCode;
  column->pack_start(
      *noticeBox(style::kAccentBox, "emblem-ok-symbolic",
                 skipped ? "Recovery-Code übersprungen." : "Recovery-Code bestätigt."),
      Gtk::PACK_SHRINK);
  Gtk::Button* back = makeLabelledButton("Zurück", nullptr, "flat");
  // Leads to the password step, not back into the words or the check.
  back->signal_clicked().connect([this] { controller_->goTo(SetupStep::masterPassword); });
  Gtk::Button* next = makeLabelledButton("Weiter", nullptr, "suggested-action");
  next->signal_clicked().connect([this] { controller_->proceedAfterStep(); });
  column->pack_start(*navigationRow(back, next), Gtk::PACK_SHRINK);
  return column;
}

// Runs on each render, so it returns early unless the view or the check object has changed;
// rebuilding on every state change would discard the check view along with what was typed into it.
// builtRecoveryView_ starts empty, so the first call builds.
void SetupWizardView::rebuildRecoveryStep() {
  const RecoveryView view = controller_->recoveryView();
  const RecoveryWordCheck* check = controller_->wordCheck();
  if (builtRecoveryView_ == view && builtCheck_ == check) return;
  builtRecoveryView_ = view;
  builtCheck_ = check;
  if (recoveryContent_ != nullptr) recoveryPage_->remove(*recoveryContent_);
  // The widgets behind these pointers went with the old content. Null tells render and the
  // accessors that a part is not on the page; the cases below set again the ones they create.
  grid_ = nullptr;
  codeSaved_ = nullptr;
  wordsNext_ = nullptr;
  checkView_ = nullptr;
  switch (view) {
    case RecoveryView::intro:
      recoveryContent_ = buildRecoveryIntro();
      break;
    case RecoveryView::words:
      recoveryContent_ = buildRecoveryWords();
      break;
    case RecoveryView::check: {
      Gtk::Box* column = stepColumn();
      column->pack_start(*stepTitle("Recovery-Code bestätigen"), Gtk::PACK_SHRINK);
      // Relies on the controller having a word check whenever its view is check.
      checkView_ = Gtk::make_managed<RecoveryWordCheckView>(
          *check,
          [this](const std::array<platform::SecretBytes, 3>& typed) {
            controller_->confirmWords(typed);
            // checkView_ is null once a render has moved on from the check, so the error goes only
            // to a check still on the page.
            if (checkView_ != nullptr && controller_->wordCheck() != nullptr) {
              checkView_->showError(controller_->wordCheck()->errorText());
            }
          },
          [this] { controller_->backFromWordCheck(); });
      column->pack_start(*checkView_, Gtk::PACK_SHRINK);
      recoveryContent_ = column;
      break;
    }
    case RecoveryView::done:
      recoveryContent_ = buildRecoveryDone();
      break;
  }
  recoveryPage_->pack_start(*recoveryContent_, Gtk::PACK_SHRINK);
  // Built after the constructor's show_all, so the new content has to be shown here. Whether
  // recoveryPage_ around it is visible depends on the current step.
  recoveryContent_->show_all();
}

void SetupWizardView::render() {
  if (!controller_) return;
  // Set before the first widget is touched and cleared after the last, because set_active fires
  // its signal before it returns.
  rendering_ = true;
  const SetupWizardState& state = controller_->state();
  password_->setObscured(state.obscurePassword);
  confirm_->setObscured(state.obscureConfirm);
  // Text and visibility change together: without an error the label is hidden and takes no room in
  // the column.
  passwordError_->set_text(state.passwordError.value_or(""));
  passwordError_->set_visible(state.passwordError.has_value());
  confirmError_->set_text(state.confirmError.value_or(""));
  confirmError_->set_visible(state.confirmError.has_value());
  // Has to come before codeSaved_ is used below, since a rebuild may create it, replace it or set
  // it to null.
  rebuildRecoveryStep();
  // codeSaved_ and wordsNext_ are set and reset together, so one test covers both.
  if (codeSaved_ != nullptr) {
    codeSaved_->set_active(state.recovery.codeSaved);
    wordsNext_->set_sensitive(state.recovery.codeSaved);
  }
  biometricSwitch_->set_active(state.enableBiometric);
  // Both classes come off first: render runs repeatedly, and after a change the icon would
  // otherwise carry the classes of both states.
  fingerprint_->get_style_context()->remove_class(style::kAccentText);
  fingerprint_->get_style_context()->remove_class(style::kSecondaryText);
  fingerprint_->get_style_context()->add_class(state.enableBiometric ? style::kAccentText
                                                                     : style::kSecondaryText);
  // An insensitive button gives no clicks, so createVault cannot be started from here again while
  // the vault is being created.
  create_->set_sensitive(!state.isCreating);
  create_->setBusy(state.isCreating);
  for (size_t step = 0; step < pages_.size(); ++step) {
    // For a step value of 2 this shows recoveryPage_ in pages_[2] and hides 0, 1 and 3; slot 4 is
    // hidden too, or passed over if null.
    if (pages_[step] != nullptr) pages_[step]->set_visible(step == static_cast<size_t>(state.step));
  }
  rendering_ = false;
}

}  // namespace brimlode::shell::views
