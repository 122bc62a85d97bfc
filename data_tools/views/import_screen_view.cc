/*
 * Builds the import page's widgets once and from then on only updates them. Clicks go to the
 * controller, and its state changes come back through a listener to refresh(), which sets texts,
 * visibility and sensitivity from the whole state. Widgets whose visibility depends on the state
 * are marked no-show-all, so that show_all() leaves them to refresh(). The file and password
 * dialogs must exist before the controller, which is handed both, and dispose() stops the timer
 * and the listener before it disposes the controller.
 */
#include "data_tools/views/import_screen_view.h"

#include <glibmm/markup.h>
#include <gtk/gtk.h>
#include <gtkmm/scrolledwindow.h>

#include "data_tools/import_formats.h"
#include "platform/async/spawn.h"
#include "platform/gtk/gtk_file_dialogs.h"
#include "shell/app_services.h"
#include "shell/app_theme.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/section_title.h"

namespace brimlode::data_tools::views {

namespace {

using core::ImportFormat;
namespace style = shell::style;

constexpr int kGap = 12;
// While an import is busy the progress bar moves ten times a second.
constexpr auto kPulseInterval = std::chrono::milliseconds(100);

const char* sourceIcon(ImportFormat format) {
  switch (format) {
    case ImportFormat::kdbx:
      return "dialog-password-symbolic";
    case ImportFormat::vaultFile:
      return "changes-prevent-symbolic";
    // All formats but the two above share the spreadsheet icon.
    default:
      return "x-office-spreadsheet-symbolic";
  }
}

Gtk::Label* textLabel(const std::string& text, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

Gtk::Image* icon(const char* name) {
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(name, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  return image;
}

void setClass(Gtk::Widget& widget, const char* styleClass, bool on) {
  if (on) {
    widget.get_style_context()->add_class(styleClass);
  } else {
    widget.get_style_context()->remove_class(styleClass);
  }
}

}  // namespace

ImportScreenView::ImportScreenView(shell::ScreenContext& context, core::VaultService& vault,
                                   std::shared_ptr<platform::OpenFileDialog> files)
    : files_(std::move(files)),
      passwords_(context),
      page_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  if (!files_) {
    // The parent window is looked up when the dialog asks for it, since the page isn't in any
    // window yet while this constructor runs.
    files_ = std::make_shared<platform::GtkFileDialogs>([page = page_]() -> GtkWindow* {
      Gtk::Container* top = page->get_toplevel();
      // get_toplevel() returns the topmost ancestor even when that is no window, for a detached
      // page the page itself, so the cast is made only after the check.
      return top != nullptr && top->get_is_toplevel() ? GTK_WINDOW(top->gobj()) : nullptr;
    });
  }
  // The controller is an optional so that it can be made here, after files_ has got its fallback;
  // in the initializer list *files_ could still be a null pointer.
  controller_.emplace(context, vault, *files_, passwords_);

  page_->pack_start(*buildTitleBar(context), Gtk::PACK_SHRINK);
  progress_ = Gtk::make_managed<Gtk::ProgressBar>();
  progress_->get_style_context()->add_class(style::kThinProgress);
  // Without this mark the show_all() at the end of the constructor would show the bar before any
  // import runs.
  progress_->set_no_show_all(true);
  page_->pack_start(*progress_, Gtk::PACK_SHRINK);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kGap);
  column->property_margin() = 16;
  column->pack_start(*Gtk::make_managed<shell::views::SectionTitle>("QUELLE WÄHLEN"),
                     Gtk::PACK_SHRINK);
  auto* sources = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  for (ImportFormat format : core::enumMembers<ImportFormat>()) {
    sources->pack_start(*buildSourceRow(format), Gtk::PACK_SHRINK);
  }
  column->pack_start(*sources, Gtk::PACK_SHRINK);
  column->pack_start(*buildFileCard(), Gtk::PACK_SHRINK);

  errorBanner_ = textLabel("", style::kErrorBanner);
  errorBanner_->set_no_show_all(true);
  column->pack_start(*errorBanner_, Gtk::PACK_SHRINK);
  successBanner_ = textLabel("", style::kSuccessBox);
  successBanner_->set_no_show_all(true);
  column->pack_start(*successBanner_, Gtk::PACK_SHRINK);

  auto* body = Gtk::make_managed<shell::views::CenteredPageBody>();
  body->add(*column);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // There is no horizontal scrolling, so long texts have to wrap or be shortened to fit the
  // window.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*body);
  page_->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);

  page_->show_all();
  redraw_ = controller_->state().addListener([this] { refresh(); });
  // The first refresh is called by hand, to bring the widgets into line with the controller's
  // starting state without waiting for a change.
  refresh();
}

// The timer's handler captures this, and the main loop would go on calling it after the view is
// gone. Disconnecting twice does no harm, so it doesn't matter whether dispose() ran before.
ImportScreenView::~ImportScreenView() { pulse_.disconnect(); }

void ImportScreenView::dispose() {
  pulse_.disconnect();
  // An empty subscription replaces the listener's, so changes of state during the controller's own
  // dispose() no longer reach refresh().
  redraw_ = {};
  // The controller is disposed but stays in the optional, so controller() still refers to an
  // existing object afterwards.
  if (controller_) controller_->dispose();
  shell::views::emptyTextFields(*page_);
}

Gtk::Widget* ImportScreenView::buildTitleBar(shell::ScreenContext& context) {
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->property_margin() = 8;
  auto* back = Gtk::make_managed<Gtk::Button>();
  back->set_image_from_icon_name("go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
  back->set_tooltip_text("Zurück");
  back->get_style_context()->add_class("flat");
  back->signal_clicked().connect(shell::closeTopRoute(context));
  auto* title = textLabel("Importieren", style::kPageTitle);
  bar->pack_start(*back, Gtk::PACK_SHRINK);
  bar->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  return bar;
}

Gtk::Widget* ImportScreenView::buildSourceRow(ImportFormat format) {
  const ImportSourceTexts& texts = importSourceTexts(format);
  // The format's numeric value is its place in rows_, here and in refresh(). The array has 8
  // places, and at() throws for a value of 8 or more, so further formats need a larger array.
  SourceRow& row = rows_.at(static_cast<size_t>(format));
  row.button = Gtk::make_managed<Gtk::Button>();
  row.button->get_style_context()->add_class(style::kChoiceRow);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kGap);
  line->pack_start(*icon(sourceIcon(format)), Gtk::PACK_SHRINK);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label* title = textLabel(texts.title);
  title->set_markup("<b>" + Glib::Markup::escape_text(texts.title) + "</b>");
  words->pack_start(*title, Gtk::PACK_SHRINK);
  words->pack_start(*textLabel(texts.description, style::kSecondaryText), Gtk::PACK_SHRINK);
  line->pack_start(*words, Gtk::PACK_EXPAND_WIDGET);
  row.check = icon("emblem-ok-symbolic");
  row.check->get_style_context()->add_class(style::kSelected);
  row.check->set_no_show_all(true);
  line->pack_end(*row.check, Gtk::PACK_SHRINK);
  row.button->add(*line);
  // The row doesn't mark itself as chosen: refresh() sets the highlight and the check mark of all
  // rows from the state, so that at most one is marked.
  row.button->signal_clicked().connect([this, format] { controller_->selectFormat(format); });
  return row.button;
}

Gtk::Widget* ImportScreenView::buildFileCard() {
  fileCard_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kGap);
  fileCard_->get_style_context()->add_class(style::kCard);
  fileCard_->set_no_show_all(true);
  Gtk::Label* heading = textLabel("Datei auswählen");
  heading->set_markup("<b>Datei auswählen</b>");
  fileCard_->pack_start(*heading, Gtk::PACK_SHRINK);

  fileRow_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  fileRow_->pack_start(*icon("text-x-generic-symbolic"), Gtk::PACK_SHRINK);
  fileName_ = Gtk::make_managed<Gtk::Label>();
  fileName_->set_xalign(0);
  // Long names lose their middle, which keeps the start and the extension readable; refresh() puts
  // the full name in the tooltip.
  fileName_->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  fileRow_->pack_start(*fileName_, Gtk::PACK_EXPAND_WIDGET);
  auto* clear = Gtk::make_managed<Gtk::Button>();
  clear->set_image_from_icon_name("window-close-symbolic", Gtk::ICON_SIZE_BUTTON);
  clear->set_tooltip_text("Datei entfernen");
  clear->get_style_context()->add_class("flat");
  clear->signal_clicked().connect([this] { controller_->clearFile(); });
  fileRow_->pack_end(*clear, Gtk::PACK_SHRINK);
  fileRow_->set_no_show_all(true);
  // show_all() skips a no-show-all widget together with its contents, so the children are shown
  // here. refresh() then has to switch only the row itself.
  fileRow_->show_all_children();
  fileCard_->pack_start(*fileRow_, Gtk::PACK_SHRINK);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  chooseButton_ = Gtk::make_managed<Gtk::Button>("Datei wählen");
  chooseButton_->signal_clicked().connect(
      [this] { platform::spawn(controller_->pickImportFile()); });
  actions->pack_start(*chooseButton_, Gtk::PACK_EXPAND_WIDGET);

  importButton_ = Gtk::make_managed<Gtk::Button>();
  importButton_->get_style_context()->add_class("suggested-action");
  // The button holds a box instead of a plain label, to fit the spinner beside the text. Change
  // the text through importLabel_: set_label() on the button would replace the whole box.
  auto* importContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  importContent->set_halign(Gtk::ALIGN_CENTER);
  importSpinner_ = Gtk::make_managed<Gtk::Spinner>();
  importSpinner_->set_no_show_all(true);
  importLabel_ = Gtk::make_managed<Gtk::Label>("Importieren");
  importContent->pack_start(*importSpinner_, Gtk::PACK_SHRINK);
  importContent->pack_start(*importLabel_, Gtk::PACK_SHRINK);
  importButton_->add(*importContent);
  importButton_->set_no_show_all(true);
  importButton_->show_all_children();
  importButton_->signal_clicked().connect([this] { platform::spawn(controller_->runImport()); });
  actions->pack_start(*importButton_, Gtk::PACK_EXPAND_WIDGET);
  fileCard_->pack_start(*actions, Gtk::PACK_SHRINK);

  warning_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Image* warningIcon = icon("dialog-warning-symbolic");
  warningIcon->set_valign(Gtk::ALIGN_START);
  warning_->pack_start(*warningIcon, Gtk::PACK_SHRINK);
  warning_->pack_start(
      *textLabel("CSV-Dateien sind unverschlüsselt. Lösche die Datei nach dem Import.",
                 style::kSecondaryText),
      Gtk::PACK_EXPAND_WIDGET);
  warning_->set_no_show_all(true);
  warning_->show_all_children();
  fileCard_->pack_start(*warning_, Gtk::PACK_SHRINK);
  // Shows the card's contents ahead of time while the card stays hidden. The parts inside that are
  // marked no-show-all are skipped and wait for refresh().
  fileCard_->show_all_children();
  return fileCard_;
}

// Sets every state-dependent widget anew without asking what changed, so it can be called at any
// time after the widgets are built.
void ImportScreenView::refresh() {
  const ImportScreenState& state = controller_->data();
  for (ImportFormat format : core::enumMembers<ImportFormat>()) {
    const SourceRow& row = rows_.at(static_cast<size_t>(format));
    // An empty format equals no member, so before the first choice no row is marked and the file
    // card stays hidden.
    const bool chosen = state.format == format;
    setClass(*row.button, style::kSelected, chosen);
    row.check->set_visible(chosen);
  }
  fileCard_->set_visible(state.format.has_value());
  const bool hasFile = state.filePath.has_value();
  fileRow_->set_visible(hasFile);
  fileName_->set_text(state.fileName.value_or(""));
  fileName_->set_tooltip_text(state.fileName.value_or(""));
  chooseButton_->set_label(hasFile ? "Andere Datei" : "Datei wählen");
  importButton_->set_visible(hasFile);
  // While busy the button takes no clicks, so it can't start a second import beside the running
  // one.
  importButton_->set_sensitive(!state.busy);
  importLabel_->set_text(state.busy ? "Importiere..." : "Importieren");
  importSpinner_->set_visible(state.busy);
  if (state.busy) {
    importSpinner_->start();
  } else {
    importSpinner_->stop();
  }
  warning_->set_visible(state.format && *state.format != ImportFormat::vaultFile);
  errorBanner_->set_visible(state.errorMessage.has_value());
  errorBanner_->set_text(state.errorMessage.value_or(""));
  // A count of 0 shows no banner; with 12 it reads "12 Einträge importiert".
  successBanner_->set_visible(state.importedCount > 0);
  successBanner_->set_text(std::to_string(state.importedCount) + " Einträge importiert");
  setBusyAnimation(state.busy);
}

void ImportScreenView::setBusyAnimation(bool busy) {
  progress_->set_visible(busy);
  // Every refresh comes through here, so repeated calls must do no harm: while the timer is
  // connected, a further busy call adds no second one.
  if (busy && !pulse_.connected()) {
    pulse_ = Glib::signal_timeout().connect(
        [this] {
          progress_->pulse();
          // True keeps the timer going; it ends when pulse_ is disconnected.
          return true;
        },
        kPulseInterval.count());
  } else if (!busy) {
    pulse_.disconnect();
  }
}

shell::PageBuilder importPage() {
  return [](shell::ScreenContext& context, const std::any&) -> std::unique_ptr<shell::RouteScreen> {
    const shell::AppServices* services = context.appServices();
    // The services are needed for the vault service, so a context without them ends in an
    // exception instead of a null dereference.
    if (services == nullptr) throw std::logic_error("the import screen needs the root's services");
    // No file dialog is passed, so the view makes the platform's own.
    return std::make_unique<ImportScreenView>(context, services->get<core::VaultService>());
  };
}

}  // namespace brimlode::data_tools::views
