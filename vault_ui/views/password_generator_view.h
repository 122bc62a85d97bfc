/*
 * Declares a page that owns its controller and keeps pointers to the widgets it has to update or
 * hand out. The build methods fill these pointers during construction; afterwards state changes
 * lead through scheduleRefresh to refresh, which reads the controller and updates the widgets. The
 * accessors dereference the pointers without a test, so they rely on a completed build.
 */
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>
#include <gtkmm/stack.h>
#include <gtkmm/switch.h>

#include <array>
#include <optional>
#include <vector>

#include "core/service/secure_clipboard.h"
#include "core/service/vault_service.h"
#include "platform/async/timers.h"
#include "shell/views/strength_meter.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/password_generator_screen.h"

namespace brimlode::vault_ui::views {

// The home's "Generator" page: the password card with its strength, the length slider, the four
// class switches, the exclude field, "Neu generieren" and "Kopieren", and the vault's history.
class PasswordGeneratorView final : public shell::views::WidgetScreen {
 public:
  PasswordGeneratorView(shell::ScreenContext& context, core::VaultService& service,
                        core::SecureClipboard& clipboard, platform::Timers& timers);
  ~PasswordGeneratorView() override;

  std::string typeName() const override { return "PasswordGeneratorScreen"; }
  // Ends the controller but does not destroy it, so controller() still returns an object
  // afterwards.
  void dispose() override;
  Gtk::Widget& widget() override { return *root_; }

  PasswordGeneratorScreen& controller() { return *controller_; }
  Gtk::Label& passwordLabel() { return *password_; }
  Gtk::Label& lengthLabel() { return *length_; }
  shell::views::StrengthMeter& strengthMeter() { return *meter_; }
  Gtk::Scale& lengthScale() { return *scale_; }
  Gtk::Switch& classSwitch(CharClass kind) { return *switches_[static_cast<size_t>(kind)]; }
  Gtk::Entry& excludeField() { return *exclude_; }
  Gtk::Button& copyButton() { return *copy_; }
  // "Kopieren", or "Kopiert!" while the copied flag is set.
  std::string copyButtonText() const { return copyLabel_->get_text(); }
  Gtk::Button& regenerateButton() { return *regenerate_; }
  Gtk::Button& clearHistoryButton() { return *clearHistory_; }
  Gtk::Box& historyBox() { return *history_; }
  // The rows' copy buttons, newest first.
  const std::vector<Gtk::Button*>& historyCopyButtons() const { return historyButtons_; }

 private:
  Gtk::Widget* build();
  Gtk::Widget* buildOutputCard();
  Gtk::Widget* buildLength();
  Gtk::Widget* buildClasses();
  Gtk::Widget* buildActions();
  Gtk::Widget* buildHistory();
  void scheduleRefresh();
  void refresh();
  void rebuildHistoryRows();

  // Optional only so that the constructor body can create it; it is never reset. It is declared
  // before stateWatch_, so on destruction the subscription goes before the state it listens to.
  std::optional<PasswordGeneratorScreen> controller_;
  platform::Subscription stateWatch_;
  sigc::connection pendingRefresh_;
  // True while code, not the user, changes the widgets; the input handlers then return early.
  // dispose leaves it set.
  bool refreshing_ = false;

  Gtk::Widget* root_ = nullptr;
  // Like the widgets below, managed by its GTK container and not deleted here; null until its
  // build method has run.
  Gtk::Label* password_ = nullptr;
  shell::views::StrengthMeter* meter_ = nullptr;
  Gtk::Label* length_ = nullptr;
  Gtk::Label* lengthBadge_ = nullptr;
  Gtk::Scale* scale_ = nullptr;
  // Indexed by the value of CharClass, not by the position on the page.
  std::array<Gtk::Switch*, 4> switches_{};
  Gtk::Entry* exclude_ = nullptr;
  Gtk::Button* regenerate_ = nullptr;
  Gtk::Button* copy_ = nullptr;
  Gtk::Stack* copyIcon_ = nullptr;
  Gtk::Label* copyLabel_ = nullptr;
  Gtk::Box* history_ = nullptr;
  Gtk::Button* clearHistory_ = nullptr;
  Gtk::Box* historyRows_ = nullptr;
  std::vector<Gtk::Button*> historyButtons_;
  // Password and time of the rows now on the page, compared by rebuildHistoryRows to skip needless
  // rebuilding.
  std::vector<std::pair<std::string, int64_t>> shownHistory_;
};

}  // namespace brimlode::vault_ui::views
