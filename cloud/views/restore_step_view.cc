/*
 * Shows the restore step in two layers. RestoreStepPanel holds the widgets and reports taps
 * through RestoreStepActions; RestoreStepView passes them to the RestoreStep controller and, on
 * each change the controller reports, renders its model into the panel. The view itself keeps only
 * whether the password is obscured. The controller exists from the view's constructor until
 * dispose(), and its listener is dropped before it ends.
 */
#include "cloud/views/restore_step_view.h"

#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include <fmt/format.h>
#include <glibmm/markup.h>

#include "platform/async/spawn.h"
#include "shell/views/labelled_button.h"

namespace brimlode::cloud::views {

using core::SyncProvider;
using shell::views::PasswordField;
namespace style = shell::style;

namespace {

// Joins the style to the widgets: restoreStepCss() writes it into the selectors and buildCard()
// puts it on the icons.
constexpr char kProviderIcon[] = "restore-provider-icon";
constexpr char kRestoreText[] = "Tresor wiederherstellen";
constexpr char kDownloadingText[] = "Wird heruntergeladen...";

// The names must match the selectors in restoreStepCss(), or the icon loses its colour. A provider
// without a case of its own gets the class of the own cloud.
const char* providerClass(SyncProvider provider) {
  switch (provider) {
    case SyncProvider::dropbox:
      return "provider-dropbox";
    case SyncProvider::gdrive:
      return "provider-gdrive";
    case SyncProvider::onedrive:
      return "provider-onedrive";
    default:
      return "provider-pellix";
  }
}

const char* providerIconName(SyncProvider provider) {
  // The drives share one symbol and differ by colour and name; the own cloud has a symbol of its
  // own.
  return provider == SyncProvider::pellix ? "weather-overcast-symbolic" : "folder-remote-symbolic";
}

// Takes Pango markup, not plain text, so a text with characters such as & or < must be escaped by
// the caller. A null class adds no style.
Gtk::Label* wrapped(const std::string& markup, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_markup(markup);
  label->set_line_wrap(true);
  label->set_max_width_chars(44);
  label->set_xalign(0);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

// A box with an icon and a text in the look of `styleClass`; gives the text's label.
Gtk::Box* noticeBox(const char* styleClass, const char* iconName, Gtk::Label*& text) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  box->get_style_context()->add_class(styleClass);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon->set_valign(Gtk::ALIGN_START);
  // The label is handed out through the reference so the caller can set its text later. The box
  // owns it, so the pointer is good only as long as the box lives.
  text = wrapped("");
  // Replaces the 44 characters set by wrapped(), as the icon takes up part of the row.
  text->set_max_width_chars(40);
  box->pack_start(*icon, Gtk::PACK_SHRINK);
  box->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  return box;
}

}  // namespace

std::string restoreStepCss(shell::Brightness, const shell::ThemePalette& p) {
  // Doubled braces come out of the format as single ones. The last rule, for example, becomes
  // ".restore-provider-icon.provider-pellix" followed by its colour in plain braces. The drives'
  // colours are fixed, and only the own cloud follows the palette's accent.
  return fmt::format(
      R"css(
.{icon}.provider-dropbox {{ color: #0061FF; }}
.{icon}.provider-gdrive {{ color: #4285F4; }}
.{icon}.provider-onedrive {{ color: #0078D4; }}
.{icon}.provider-pellix {{ color: {accent}; }}
)css",
      fmt::arg("icon", kProviderIcon), fmt::arg("accent", p.accent));
}

RestoreStepPanel::RestoreStepPanel(RestoreStepActions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), actions_(std::move(actions)) {
  set_margin_top(24);
  pack_start(*wrapped("<span size=\"20pt\" weight=\"600\">Tresor wiederherstellen</span>"),
             Gtk::PACK_SHRINK);
  pack_start(*wrapped(Glib::Markup::escape_text("Verbinde dich mit deinem Cloud-Anbieter um "
                                                "deinen bestehenden Tresor herunterzuladen."),
                      style::kSecondaryText),
             Gtk::PACK_SHRINK);
  // This order is the order on screen. Each pass also enters the card in cards_, where render()
  // looks it up.
  for (const auto& [provider, name] : {std::pair{SyncProvider::dropbox, "Dropbox"},
                                       std::pair{SyncProvider::gdrive, "Google Drive"},
                                       std::pair{SyncProvider::onedrive, "OneDrive"},
                                       std::pair{SyncProvider::pellix, "Pellix Cloud"}}) {
    pack_start(*buildCard(provider, name), Gtk::PACK_SHRINK);
  }

  auto* waiting = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  // Started once and left running; render() shows or hides the whole row around it.
  spinner->start();
  waiting->pack_start(*spinner, Gtk::PACK_SHRINK);
  waiting->pack_start(*wrapped("<i>Warte auf Anmeldung im Browser...</i>", style::kSecondaryText),
                      Gtk::PACK_SHRINK);
  waiting_ = waiting;
  pack_start(*waiting_, Gtk::PACK_SHRINK);

  form_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  // Filled by noticeBox() during the next statement. No member is needed, as this text stays the
  // same.
  Gtk::Label* connected = nullptr;
  form_->pack_start(*noticeBox(style::kAccentBox, "emblem-ok-symbolic", connected),
                    Gtk::PACK_SHRINK);
  connected->set_text("Verbunden! Gib dein Master-Passwort ein um den Tresor herunterzuladen.");
  password_ = Gtk::make_managed<PasswordField>("Master-Passwort", true);
  // The panel only reports the press. The view flips its flag and comes back through
  // setObscured().
  password_->toggle()->signal_clicked().connect([this] { actions_.toggleObscured(); });
  password_->entry().signal_activate().connect([this] { actions_.restore(); });
  form_->pack_start(*password_, Gtk::PACK_SHRINK);
  restore_ = Gtk::make_managed<Gtk::Button>();
  restore_->get_style_context()->add_class("suggested-action");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  content->set_halign(Gtk::ALIGN_CENTER);
  // Icon, spinner and label are separate widgets in one box, so render() can swap the icon for the
  // spinner without rebuilding the button.
  restoreIcon_ = Gtk::make_managed<Gtk::Image>();
  restoreIcon_->set_from_icon_name("folder-download-symbolic", Gtk::ICON_SIZE_BUTTON);
  restoreSpinner_ = Gtk::make_managed<Gtk::Spinner>();
  restoreSpinner_->set_size_request(16, 16);
  restoreLabel_ = Gtk::make_managed<Gtk::Label>(kRestoreText);
  content->pack_start(*restoreIcon_, Gtk::PACK_SHRINK);
  content->pack_start(*restoreSpinner_, Gtk::PACK_SHRINK);
  content->pack_start(*restoreLabel_, Gtk::PACK_SHRINK);
  restore_->add(*content);
  restore_->signal_clicked().connect([this] { actions_.restore(); });
  form_->pack_start(*restore_, Gtk::PACK_SHRINK);
  pack_start(*form_, Gtk::PACK_SHRINK);

  errorBox_ = noticeBox(style::kErrorBanner, "dialog-error-symbolic", errorText_);
  pack_start(*errorBox_, Gtk::PACK_SHRINK);

  Gtk::Button* back = shell::views::makeLabelledButton("Zurück", nullptr, "flat");
  back->set_halign(Gtk::ALIGN_START);
  back->signal_clicked().connect([this] { actions_.back(); });
  pack_start(*back, Gtk::PACK_SHRINK);

  // Must run before the loop: it makes the contents of the optional parts visible too, so render()
  // later needs to show only the outer widget.
  show_all();
  for (Gtk::Widget* shownWhenAsked :
       {waiting_, static_cast<Gtk::Widget*>(form_), static_cast<Gtk::Widget*>(errorBox_),
        static_cast<Gtk::Widget*>(restoreSpinner_)}) {
    // Keeps a later show_all() on an enclosing widget from revealing parts that the model wants
    // hidden. The panel therefore starts with the cards and the back button only.
    shownWhenAsked->set_no_show_all(true);
    shownWhenAsked->hide();
  }
}

Gtk::Button* RestoreStepPanel::buildCard(SyncProvider provider, const std::string& name) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class(style::kChoiceRow);
  // The button holds a box and not a plain label, so its name for assistive technology is set
  // explicitly.
  button->get_accessible()->set_name(name);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name(providerIconName(provider), Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon->get_style_context()->add_class(kProviderIcon);
  icon->get_style_context()->add_class(providerClass(provider));
  auto* label = Gtk::make_managed<Gtk::Label>(name);
  label->set_xalign(0);
  auto* trailing = Gtk::make_managed<Gtk::Image>();
  row->pack_start(*icon, Gtk::PACK_SHRINK);
  row->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  row->pack_end(*trailing, Gtk::PACK_SHRINK);
  button->add(*row);
  button->signal_clicked().connect([this, provider] { actions_.tapProvider(provider); });
  // The map keeps pointers to widgets that the panel owns. The trailing image is still empty here
  // and gets its icon from the first render().
  cards_.emplace(provider, Card{button, trailing});
  return button;
}

void RestoreStepPanel::render(const RestoreStepModel& model) {
  for (const RestoreProviderTile& tile : model.tiles) {
    // Throws out_of_range for a provider without a card, so the model may name only the providers
    // listed in the constructor. Cards without a tile in the model keep their look.
    Card& card = cards_.at(tile.provider);
    auto context = card.button->get_style_context();
    if (tile.connected) {
      context->add_class(style::kSelected);
      card.trailing->set_from_icon_name("emblem-ok-symbolic", Gtk::ICON_SIZE_BUTTON);
      card.trailing->get_style_context()->add_class(style::kSelected);
    } else {
      // Takes back all that the connected branch sets, so a card whose provider is no longer
      // connected looks like new.
      context->remove_class(style::kSelected);
      card.trailing->set_from_icon_name("go-next-symbolic", Gtk::ICON_SIZE_BUTTON);
      card.trailing->get_style_context()->remove_class(style::kSelected);
    }
    // The connected card stays readable; its taps do nothing (the controller's rule).
  }
  waiting_->set_visible(model.waitsForBrowser);
  form_->set_visible(model.showsPasswordForm);
  // The button cannot be pressed again during a download.
  restore_->set_sensitive(!model.isRestoring);
  const char* label = model.isRestoring ? kDownloadingText : kRestoreText;
  restoreLabel_->set_text(label);
  // The accessible name has to follow the visible text, so that the change to downloading is
  // announced as well as seen.
  restore_->get_accessible()->set_name(label);
  restoreIcon_->set_visible(!model.isRestoring);
  restoreSpinner_->set_visible(model.isRestoring);
  if (model.isRestoring) {
    restoreSpinner_->start();
  } else {
    // A hidden spinner is also stopped, so no animation runs on unseen.
    restoreSpinner_->stop();
  }
  // No error means an empty text and a hidden box; the message of an earlier attempt does not stay
  // behind.
  errorText_->set_text(model.restoreError.value_or(""));
  errorBox_->set_visible(model.restoreError.has_value());
}

// The panel is made first, with callbacks that use a controller which does not exist yet. That
// works because they look it up at the tap, and the body below creates it before the constructor
// returns.
RestoreStepView::RestoreStepView(shell::ScreenContext& context, SyncService& sync,
                                 std::function<void()> back)
    : panel_(Gtk::make_managed<RestoreStepPanel>(RestoreStepActions{
          .tapProvider = [this](SyncProvider provider) { controller_->tapProvider(provider); },
          .restore = [this] { controller_->restore(); },
          .back = [this] { controller_->back(); },
          .toggleObscured =
              [this] {
                obscured_ = !obscured_;
                panel_->setObscured(obscured_);
              }})) {
  controller_.emplace(
      context, sync,
      RestoreStep::ViewHooks{.password = [this] { return panel_->passwordField().text(); },
                             .clearPassword = [this] { panel_->passwordField().clear(); }},
      std::move(back));
  panel_->setObscured(obscured_);
  // Subscribed before the biometric check starts, so a change reported by that check reaches
  // render(). The direct call after it draws the starting state.
  changes_ = controller_->addListener([this] { render(); });
  render();
  platform::spawn(controller_->loadBiometricAvailability());
}

RestoreStepView::~RestoreStepView() { dispose(); }

void RestoreStepView::dispose() {
  // An empty controller marks the view as disposed. The destructor calls this method too, so a
  // second run must end here.
  if (!controller_) return;
  // The listener goes first, so nothing the controller reports while it is ending leads to another
  // render(). The password is emptied before the controller is destroyed, and the empty optional
  // then marks the end.
  changes_ = {};
  controller_->dispose();
  panel_->passwordField().clear();
  controller_.reset();
}

void RestoreStepView::render() {
  // After dispose() there is no model to show, and the panel keeps its last look.
  if (controller_) panel_->render(controller_->model());
}

}  // namespace brimlode::cloud::views
