/*
 * Shows the vaults in a resizable bottom sheet and starts the flows that create, select, rename,
 * share or delete them. The controller supplies the rows and menu items and runs the flows; the
 * view draws them, provides the dialogs the flows ask for, and rebuilds its whole body at idle
 * time after a reported change. Flows run as spawned tasks that hold the shared ManagementHost, so
 * they can finish after the sheet has closed. Messages and route changes go through the context of
 * the page that opened the sheet.
 */
#include "vault_ui/views/manage_vaults_sheet_view.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <algorithm>
#include <stdexcept>

#include "platform/async/spawn.h"
#include "shell/app_services.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "vault_ui/biometric_service_key_store.h"
#include "vault_ui/views/manage_vaults_css.h"
#include "vault_ui/views/vault_name_dialogs.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

// The page that opened the sheet, as the flows see it, and what they use beside the service. The
// sheet and every flow it starts share it, so it lasts until the last flow has ended.
struct ManagementHost final : ManagementScreen {
  ManagementHost(shell::ScreenContext page, core::BiometricService& biometrics)
      : opener(std::move(page)), biometric(biometrics) {}

  // The flows are told whether the opening page is alive, not the sheet, which may close before
  // they end.
  platform::WeakLivenessToken shown() const override { return opener.liveness(); }
  // The sheet's flows show their progress in the sheet's rows, not on the page.
  void setBusy(bool) override {}
  void replaceRouteStack(const std::string& route) override {
    if (shell::Navigator* navigator = opener.navigator()) navigator->replaceRouteStack(route);
  }
  void showSnack(const std::string& message, core::SnackType type,
                 std::chrono::milliseconds duration) override {
    shell::showSnack(opener, message, type, std::nullopt, duration);
  }

  // An own copy of the page's context, independent of the reference the opener passed in.
  shell::ScreenContext opener;
  BiometricServiceKeyStore biometric;
};

namespace {

// Limits of the sheet's height as shares of the window's height: in a window 1000 high it is 300
// to 800.
constexpr double kSmallestFraction = 0.3;
constexpr double kLargestFraction = 0.8;
// Dragged this far below the smallest height, the sheet closes.
constexpr double kCloseDistance = 80;

// The unnamed host parameter is copied into the coroutine's frame and lives as long as the frame
// does. That copy keeps the host alive while the task runs, so dropping the parameter as unused
// would break flows that outlast the sheet.
platform::Task<void> keepingHost(std::shared_ptr<ManagementHost>, platform::Task<void> task) {
  co_await task;
}

// The order matters: a firm vault that is also shared gets the firm icon.
const char* kindIcon(const core::VaultMeta& meta) {
  if (meta.isFirmVault) return "network-workgroup-symbolic";
  if (meta.isShared) return "folder-publicshare-symbolic";
  return "security-high-symbolic";
}

const char* menuIcon(VaultMenuItem item) {
  switch (item) {
    case VaultMenuItem::rename:
      return "document-edit-symbolic";
    case VaultMenuItem::share:
      return "emblem-shared-symbolic";
    case VaultMenuItem::remove:
      return "user-trash-symbolic";
  }
  // Reached only by a value outside the listed items. A new menu item needs its own case above, or
  // its button gets no icon name.
  return "";
}

Gtk::Label* leftLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  return label;
}

Gtk::Widget* emptyState(const std::function<void()>& create) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->property_margin() = 24;
  Gtk::Image* icon = namedIcon("folder-symbolic", 64);
  icon->get_style_context()->add_class(style::kEmptyIcon);
  auto* heading = Gtk::make_managed<Gtk::Label>("Noch keine Tresore");
  heading->get_style_context()->add_class(style::kEmptyHeading);
  auto* text = Gtk::make_managed<Gtk::Label>(
      "Lege deinen ersten Tresor an, um Passwörter und Notizen sicher zu speichern.");
  text->get_style_context()->add_class(style::kEmptyText);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  text->set_line_wrap(true);
  text->set_max_width_chars(40);
  auto* button = Gtk::make_managed<Gtk::Button>("Neuen Tresor anlegen");
  button->set_image_from_icon_name("list-add-symbolic", Gtk::ICON_SIZE_BUTTON);
  button->set_always_show_image(true);
  button->set_halign(Gtk::ALIGN_CENTER);
  button->get_style_context()->add_class(style::kGreenButton);
  // The signal stores its own copy of the function, so the caller's temporary may end with this
  // call.
  button->signal_clicked().connect(create);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{icon, heading, text, button}) {
    box->pack_start(*part, Gtk::PACK_SHRINK);
  }
  return box;
}

}  // namespace

ManageVaultsSheetView::ManageVaultsSheetView(shell::ScreenContext& context,
                                             std::shared_ptr<ManagementHost> host,
                                             core::FirmVaultCreator* firmVaults)
    : context_(context),
      host_(std::move(host)),
      root_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  const shell::AppServices* services = context.appServices();
  // Checked before the controller is built, because its services are taken from this pointer.
  if (services == nullptr) throw std::logic_error("the manage-vaults sheet needs the services");
  std::function<void()> openSharing;
  shell::Navigator* navigator = host_->opener.navigator();
  // openSharing stays empty when the navigator has no sharing page, and the controller receives it
  // that way.
  if (navigator != nullptr && navigator->hasPage("/sharing")) {
    // Captures the opener's context and not the view, so the route can be pushed even when the
    // sheet is already gone.
    openSharing = [opener = host_->opener] {
      platform::spawn(shell::pushNamedRoute(opener, "/sharing"));
    };
  }
  // The controller must exist before build(), which reads its rows. It gets the view for the
  // dialogs and the closing, and the host for what concerns the page.
  controller_ = std::make_unique<ManageVaultsController>(
      ManageVaultsServices{services->vault, host_->biometric, firmVaults, std::move(openSharing)},
      *this, *host_);
  controller_->setOnChanged([this] { rebuildSoon(); });
  build();
}

ManageVaultsSheetView::~ManageVaultsSheetView() {
  pendingRebuild_.disconnect();
  heightOnMap_.disconnect();
}

// A flow may still report a change after the sheet has closed. Both the waiting rebuild and the
// callback that would schedule another are dropped here, so no rebuild touches widgets that are
// going away.
void ManageVaultsSheetView::dispose() {
  pendingRebuild_.disconnect();
  controller_->setOnChanged({});
}

void ManageVaultsSheetView::build() {
  // A plain box has no window of its own to receive pointer events; the event box gives the drag
  // gesture one.
  auto* header = Gtk::make_managed<Gtk::EventBox>();
  auto* headerRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  headerRow->property_margin() = 12;
  auto* heading = leftLabel("");
  heading->set_markup("<b><big>Tresore verwalten</big></b>");
  auto* add = add_ = Gtk::make_managed<Gtk::Button>();
  add->set_image(*namedIcon("list-add-symbolic", 20));
  add->set_relief(Gtk::RELIEF_NONE);
  add->set_tooltip_text("Neuen Tresor erstellen");
  add->get_accessible()->set_name("Neuen Tresor erstellen");
  add->signal_clicked().connect([this] { run(controller_->create()); });
  headerRow->pack_start(*heading, Gtk::PACK_EXPAND_WIDGET);
  headerRow->pack_end(*add, Gtk::PACK_SHRINK);
  header->add(*headerRow);

  // Dragging the top resizes; the gesture keeps the drag from the scrim's own.
  auto drag = Gtk::GestureDrag::create(*header);
  // The handler holds the gesture as a raw pointer. A RefPtr here would make the gesture own
  // itself through its own signal and never be freed.
  drag->signal_drag_begin().connect([this, gesture = drag.operator->()](double, double) {
    dragStartFraction_ = fraction_;
    gesture->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
  });
  // The offset counts from where the drag began, so it is applied to the height at that moment and
  // not to the current one. Upwards is negative: in a window 800 high, starting at 0.5, an offset
  // of -80 gives 0.6.
  drag->signal_drag_update().connect([this](double, double offsetY) {
    const int height = root_->get_toplevel()->get_allocated_height();
    if (height > 0) setHeightFraction(dragStartFraction_ - offsetY / height);
  });
  // Computed afresh from the offset, because fraction_ is clamped and cannot show how far below
  // the minimum the drag went. In a window 1000 high, starting at 0.5, an offset of 300 means 0.2,
  // which is 100 below the minimum and closes the sheet; 250 means 50 below and leaves it open at
  // 0.3.
  drag->signal_drag_end().connect([this](double, double offsetY) {
    const int height = root_->get_toplevel()->get_allocated_height();
    const double below = (kSmallestFraction - (dragStartFraction_ - offsetY / height)) * height;
    if (height > 0 && below >= kCloseDistance) closeSheet();
  });
  // A GTK 3 widget does not own its gestures, so the last reference would go at the end of build()
  // and dragging would stop working. The header holds one on the heap and deletes it when it is
  // destroyed itself.
  header->set_data("drag-gesture", new Glib::RefPtr<Gtk::GestureDrag>(drag),
                   [](void* held) { delete static_cast<Glib::RefPtr<Gtk::GestureDrag>*>(held); });

  root_->pack_start(*header, Gtk::PACK_SHRINK);
  root_->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  body_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  root_->pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
  rebuild();
  root_->show_all();
  // build() runs in the constructor, when the sheet is not yet in a window whose height could be
  // measured. The height is therefore set on mapping.
  heightOnMap_ = root_->signal_map().connect([this] { applyHeight(); });
}

void ManageVaultsSheetView::setHeightFraction(double fraction) {
  // A drag can ask for values outside the limits; 0.95 becomes 0.8.
  fraction_ = std::clamp(fraction, kSmallestFraction, kLargestFraction);
  applyHeight();
}

void ManageVaultsSheetView::applyHeight() {
  Gtk::Widget* top = root_->get_toplevel();
  // For a widget outside a window, get_toplevel returns its topmost ancestor, which need not be a
  // window, hence the second check.
  if (top == nullptr || !top->get_is_toplevel()) return;
  const int height = top->get_allocated_height();
  // A window without an allocation yet reports a height of 1, which is no basis for a share. With
  // 900 and 0.5 the sheet requests 450.
  if (height > 1) root_->set_size_request(-1, static_cast<int>(height * fraction_));
}

void ManageVaultsSheetView::rebuildSoon() {
  // A toggled check box or a pressed menu item must not go inside its own signal.
  runOnceWhenIdle(pendingRebuild_, Glib::PRIORITY_DEFAULT, [this] { rebuild(); });
}

void ManageVaultsSheetView::rebuild() {
  // Everything below the header is thrown away and built again. menus_ and list_ are plain
  // pointers into the removed widgets, so they are reset before anything new is added.
  removeChildren(*body_);
  menus_.clear();
  list_ = nullptr;
  if (controller_->rows().empty()) {
    body_->pack_start(*emptyState([this] { run(controller_->create()); }), Gtk::PACK_EXPAND_WIDGET);
    body_->show_all();
    return;
  }
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  list_ = Gtk::make_managed<Gtk::ListBox>();
  list_->set_selection_mode(Gtk::SELECTION_NONE);
  for (const ManagedVaultRow& row : controller_->rows()) list_->append(*rowWidget(row));
  list_->signal_row_activated().connect([this](Gtk::ListBoxRow* activated) {
    const size_t index = static_cast<size_t>(activated->get_index());
    // Rows are found by position, so the list must be filled in the order of rows(). Because a
    // rebuild waits for idle time, the controller may already have fewer rows than the list shows;
    // an index past the end is ignored.
    if (index < controller_->rows().size()) run(controller_->select(controller_->rows()[index]));
  });
  scroller->add(*list_);
  body_->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  body_->show_all();
}

// The handlers below copy the row, since the reference need not outlive this call while the
// widgets do.
Gtk::Widget* ManageVaultsSheetView::rowWidget(const ManagedVaultRow& row) {
  auto* item = Gtk::make_managed<Gtk::ListBoxRow>();
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->get_style_context()->add_class(style::kManagedVaultRow);
  if (row.isActive) line->get_style_context()->add_class(style::kActiveVault);

  auto* shown = Gtk::make_managed<Gtk::CheckButton>();
  shown->set_active(row.isShown);
  // Only an unlocked vault can be shown or hidden; for a locked one the box merely displays the
  // state.
  shown->set_sensitive(row.isUnlocked);
  shown->set_valign(Gtk::ALIGN_CENTER);
  shown->get_accessible()->set_name("Anzeigen: " + row.meta.name);
  // Connected after set_active, so that the initial state does not reach the controller as a
  // user's change.
  shown->signal_toggled().connect(
      [this, row, shown] { controller_->setShown(row, shown->get_active()); });

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Image* kind = namedIcon(kindIcon(row.meta), 18);
  kind->get_style_context()->add_class(style::kVaultKindIcon);
  Gtk::Label* name = leftLabel(row.meta.name);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->get_style_context()->add_class(style::kVaultName);
  Gtk::Image* lock =
      namedIcon(row.isUnlocked ? "changes-allow-symbolic" : "changes-prevent-symbolic", 16);
  lock->get_style_context()->add_class(style::kVaultLock);
  if (row.isUnlocked) lock->get_style_context()->add_class(style::kVaultLockOpen);
  title->pack_start(*kind, Gtk::PACK_SHRINK);
  title->pack_start(*name, Gtk::PACK_SHRINK);
  title->pack_start(*lock, Gtk::PACK_SHRINK);
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  std::optional<std::string> error = shownBackgroundError(row);
  // A background error goes on a second line under the status, and the whole label then takes the
  // error style.
  Gtk::Label* status = leftLabel(vaultStatusText(row) + (error ? "\n" + *error : ""));
  status->set_line_wrap(true);
  status->get_style_context()->add_class(error ? style::kVaultRowError
                                               : shell::style::kSecondaryText);
  texts->pack_start(*status, Gtk::PACK_SHRINK);

  auto* menuButton = Gtk::make_managed<Gtk::MenuButton>();
  menuButton->set_image(*namedIcon("view-more-symbolic", 18));
  menuButton->set_relief(Gtk::RELIEF_NONE);
  menuButton->set_valign(Gtk::ALIGN_CENTER);
  menuButton->get_accessible()->set_name("Aktionen: " + row.meta.name);
  auto* menu = Gtk::make_managed<Gtk::Popover>(*menuButton);
  auto* items = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  items->get_style_context()->add_class(style::kRowMenu);
  for (VaultMenuItem choice : controller_->menuItems(row)) {
    auto* button = Gtk::make_managed<Gtk::Button>(vaultMenuLabel(choice));
    button->set_image(*namedIcon(menuIcon(choice), 18));
    button->set_always_show_image(true);
    button->set_relief(Gtk::RELIEF_NONE);
    if (choice == VaultMenuItem::remove) {
      button->get_style_context()->add_class(style::kDestructive);
    }
    // The menu closes first, so it is not left open over a dialog that the choice brings up.
    button->signal_clicked().connect([this, menu, row, choice] {
      menu->popdown();
      choose(row, choice);
    });
    items->pack_start(*button, Gtk::PACK_SHRINK);
  }
  // The popover is attached to the button but is not a child in the sheet's containers, so the
  // show_all on the body does not reach these items.
  items->show_all();
  menu->add(*items);
  menuButton->set_popover(*menu);
  menus_.push_back(menuButton);

  line->pack_start(*shown, Gtk::PACK_SHRINK);
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  line->pack_end(*menuButton, Gtk::PACK_SHRINK);
  item->add(*line);
  // A click on the active vault's row does nothing; its check box and menu still work.
  item->set_activatable(!row.isActive);
  return item;
}

void ManageVaultsSheetView::choose(const ManagedVaultRow& row, VaultMenuItem item) {
  switch (item) {
    case VaultMenuItem::rename:
      run(controller_->rename(row));
      return;
    case VaultMenuItem::share:
      controller_->share();
      return;
    case VaultMenuItem::remove:
      // Deleting asks first, and the answer can come after the sheet has gone. The liveness token
      // is tested before this or the controller is touched.
      confirmDeleteVault(context_.navigator(), row.meta.name,
                         [this, alive = context_.liveness(), row] {
                           if (alive.alive()) run(controller_->remove(row));
                         });
      return;
  }
}

void ManageVaultsSheetView::run(platform::Task<void> task) {
  // Nobody awaits the flow, so the wrapper's frame is what holds the host for it.
  platform::spawn(keepingHost(host_, std::move(task)));
}

platform::Task<std::optional<CreateVaultChoice>> ManageVaultsSheetView::showCreateVaultDialog() {
  // The qualifier picks the free function; the bare name would find this method and not the
  // dialog.
  return views::showCreateVaultDialog(context_.navigator(), controller_->offersFirmVaults());
}

platform::Task<std::optional<std::string>> ManageVaultsSheetView::showRenameVaultDialog(
    const core::VaultMeta& vault) {
  return views::showRenameVaultDialog(context_.navigator(), vault.name);
}

void ManageVaultsSheetView::closeDeleteDialog() {
  shell::Navigator* navigator = context_.navigator();
  if (navigator == nullptr || navigator->top() == nullptr) return;
  shell::RouteScreen* top = navigator->top()->screen();
  // Pops only while the delete dialog is on top. If it has been closed already, an unconditional
  // pop would take away the sheet or another screen.
  if (top != nullptr && top->typeName() == kDeleteVaultDialogType) navigator->pop();
}

void ManageVaultsSheetView::closeSheet() {
  shell::Navigator* navigator = context_.navigator();
  // Compares the screen itself, so a dialog lying over the sheet is not closed in its place.
  if (navigator != nullptr && navigator->top() != nullptr && navigator->top()->screen() == this) {
    navigator->pop();
  }
}

void openManageVaultsSheet(shell::ScreenContext& opener, core::FirmVaultCreator* firmVaults) {
  shell::Navigator* navigator = opener.navigator();
  const shell::AppServices* services = opener.appServices();
  if (navigator == nullptr || services == nullptr) return;
  // Created outside the sheet's factory, so the host belongs to no single owner: the factory, the
  // sheet and the running flows each hold a share.
  auto host = std::make_shared<ManagementHost>(opener, services->biometric);
  platform::spawn(navigator->push(shell::RouteKind::bottomSheet, shell::RouteSettings{},
                                  [host, firmVaults](shell::ScreenContext& context) {
                                    return std::make_unique<ManageVaultsSheetView>(context, host,
                                                                                   firmVaults);
                                  }));
}

}  // namespace brimlode::vault_ui::views
