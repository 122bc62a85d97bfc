/*
 * Builds the GTK dialog that offers an update and leads through its download and installation. A
 * click on the main button spawns a task on a shared state object; when the state reports a
 * change, the dialog fetches a fresh view and hands it to the panel. The panel creates its widgets
 * once, in the constructor, and afterwards render() only changes their visibility, texts and
 * sensitivity. Control thus runs from button to state and back through render().
 */
#include "bridge/views/update_dialog.h"

#include <gtkmm/image.h>

#include <utility>

#include "platform/async/spawn.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/dialog_text.h"

namespace brimlode::bridge::views {
namespace {

using shell::views::dialogText;

constexpr int kDialogWidth = 360;

Gtk::Button* button(const char* label, const char* styleClass,
                    const std::function<void()>& action) {
  auto* made = Gtk::make_managed<Gtk::Button>(label);
  made->get_style_context()->add_class(styleClass);
  made->signal_clicked().connect([action] {
    if (action) action();
  });
  return made;
}

// Shown and hidden as a whole; its buttons are always shown inside it.
Gtk::Box* buttonRow(Gtk::Button& first, Gtk::Button& second) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  row->pack_start(first, Gtk::PACK_SHRINK);
  row->pack_start(second, Gtk::PACK_SHRINK);
  first.show();
  second.show();
  // show_all() passes over this row and its contents, so the buttons are shown one by one above,
  // while the row itself waits for render().
  row->set_no_show_all(true);
  return row;
}

// Stays hidden through the panel's show_all() until render() makes it visible.
Gtk::Label* hiddenText(const std::string& text) {
  Gtk::Label* label = dialogText(text);
  label->set_no_show_all(true);
  return label;
}

// The state goes with the task, so that a dialog closed meanwhile leaves it intact.
platform::Task<void> downloadWith(std::shared_ptr<UpdateDialogState> state) {
  co_await state->download();
}
platform::Task<void> installWith(std::shared_ptr<UpdateDialogState> state) {
  co_await state->install();
}

}  // namespace

UpdateDialogPanel::UpdateDialogPanel(const UpdateDialogState& state, UpdateDialogActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), actions_(std::move(actions)) {
  set_size_request(kDialogWidth, -1);
  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("software-update-available-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon->get_style_context()->add_class(shell::style::kAccentText);
  auto* title = Gtk::make_managed<Gtk::Label>();
  title->set_xalign(0);
  title->set_markup("<b><big>Update verfügbar</big></b>");
  titleRow->pack_start(*icon, Gtk::PACK_SHRINK);
  titleRow->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  pack_start(*titleRow, Gtk::PACK_SHRINK);

  pack_start(*dialogText(state.versionText()), Gtk::PACK_SHRINK);
  Gtk::Label* current = dialogText(state.currentVersionText());
  current->get_style_context()->add_class(shell::style::kSecondaryText);
  pack_start(*current, Gtk::PACK_SHRINK);
  const std::string& notes = state.info().releaseNotes;
  if (!notes.empty()) pack_start(*dialogText(notes), Gtk::PACK_SHRINK);

  progressRow_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  progress_ = Gtk::make_managed<Gtk::ProgressBar>();
  progress_->set_valign(Gtk::ALIGN_CENTER);
  percent_ = Gtk::make_managed<Gtk::Label>();
  // Five characters are reserved and the text is right-aligned, so the bar keeps its length while
  // the number gains digits.
  percent_->set_width_chars(5);
  percent_->set_xalign(1);
  progressRow_->pack_start(*progress_, Gtk::PACK_EXPAND_WIDGET);
  progressRow_->pack_start(*percent_, Gtk::PACK_SHRINK);
  progress_->show();
  percent_->show();
  progressRow_->set_no_show_all(true);
  pack_start(*progressRow_, Gtk::PACK_SHRINK);

  downloaded_ = hiddenText(UpdateDialogState::kDownloadedText);
  pack_start(*downloaded_, Gtk::PACK_SHRINK);
  error_ = hiddenText("");
  error_->get_style_context()->add_class(shell::style::kErrorText);
  pack_start(*error_, Gtk::PACK_SHRINK);

  downloadButton_ = button("Herunterladen", "suggested-action", actions_.download);
  offerButtons_ = buttonRow(*button("Später", "flat", actions_.close), *downloadButton_);
  pack_start(*offerButtons_, Gtk::PACK_SHRINK);
  installButton_ =
      button("Jetzt installieren (App wird beendet)", "suggested-action", actions_.install);
  installButtons_ = buttonRow(*button("Abbrechen", "flat", actions_.close), *installButton_);
  pack_start(*installButtons_, Gtk::PACK_SHRINK);
  // Both rows are still hidden here, so each main button asks for the focus when its row is
  // mapped. This repeats whenever the row comes back, and Enter then triggers the step that is
  // due.
  downloadButton_->signal_map().connect([this] { downloadButton_->grab_focus(); });
  installButton_->signal_map().connect([this] { installButton_->grab_focus(); });
  show_all();
}

// The two flags choose the button row: neither set shows the offer, downloading alone shows the
// bar without buttons, downloaded shows the installation. An error with neither flag set stands
// above the offer, so the download can be started again.
void UpdateDialogPanel::render(const UpdateDialogView& view) {
  progressRow_->set_visible(view.downloading);
  progress_->set_fraction(view.progress);
  percent_->set_text(view.percentText);
  downloaded_->set_visible(view.downloaded);
  error_->set_text(view.errorText.value_or(""));
  error_->set_visible(view.errorText.has_value());
  offerButtons_->set_visible(!view.downloading && !view.downloaded);
  installButtons_->set_visible(view.downloaded);
  // Greyed out while an installation runs, so a second click cannot start another.
  installButton_->set_sensitive(!view.installing);
}

// state_ is declared before panel_ and so exists when the panel reads its texts. The listener's
// render() needs panel_, so it is added in the body; the explicit render() then shows the first
// view without waiting for a change.
UpdateDialog::UpdateDialog(shell::ScreenContext& context, UpdateInfo info, UpdateService& service)
    : context_(context),
      state_(std::make_shared<UpdateDialogState>(std::move(info), service)),
      panel_(Gtk::make_managed<UpdateDialogPanel>(
          *state_,
          UpdateDialogActions{.close = shell::dismissWithoutResult(context_),
                              .download = [this] { platform::spawn(downloadWith(state_)); },
                              .install = [this] { platform::spawn(installWith(state_)); }})) {
  changes_ = state_->state().addListener([this] { render(); });
  render();
}

// The destructor calls this too, so the flag turns a second call into nothing. The subscription is
// dropped before close(), so that a change made there no longer reaches render().
void UpdateDialog::dispose() {
  if (disposed_) return;
  disposed_ = true;
  changes_ = {};
  state_->close();
}

void UpdateDialog::render() {
  panel_->render(state_->view());
  context_.setDismissible(state_->closable());
}

// `service` is passed on by reference and must outlive the dialog as well as a download that goes
// on after it. Without a navigator the task completes at once and no dialog appears.
platform::Task<void> showUpdateDialog(shell::ScreenContext context, UpdateInfo info,
                                      UpdateService& service) {
  shell::Navigator* navigator = context.navigator();
  if (navigator == nullptr) co_return;
  platform::Task<shell::Navigator::Result> closed =
      navigator->push(shell::RouteKind::dialog, shell::RouteSettings{},
                      [info = std::move(info), &service](shell::ScreenContext& dialog) {
                        return std::make_unique<UpdateDialog>(dialog, info, service);
                      });
  co_await closed;
}

}  // namespace brimlode::bridge::views
