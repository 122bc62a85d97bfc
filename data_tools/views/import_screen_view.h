#pragma once

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/service/vault_service.h"
#include "data_tools/import_screen.h"
#include "data_tools/views/import_password_dialog_view.h"
#include "platform/file_dialogs.h"
#include "platform/subscription.h"
#include "shell/route_table.h"
#include "shell/views/widget_screen.h"

namespace brimlode::data_tools::views {

// The import screen on the window: a column of at most 600 px under the title bar, redrawn from
// the controller's state on every change. Without an open dialog of the caller's it uses the
// platform's, over the window it is shown in.
class ImportScreenView final : public shell::views::WidgetScreen {
 public:
  ImportScreenView(shell::ScreenContext& context, core::VaultService& vault,
                   std::shared_ptr<platform::OpenFileDialog> files = nullptr);
  ~ImportScreenView() override;

  std::string typeName() const override { return "ImportScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *page_; }

  ImportScreen& controller() { return *controller_; }

 private:
  struct SourceRow {
    Gtk::Button* button = nullptr;
    Gtk::Image* check = nullptr;
  };

  Gtk::Widget* buildTitleBar(shell::ScreenContext& context);
  Gtk::Widget* buildSourceRow(core::ImportFormat format);
  Gtk::Widget* buildFileCard();
  void refresh();
  void setBusyAnimation(bool busy);

  std::shared_ptr<platform::OpenFileDialog> files_;
  NavigatorImportPasswordDialogs passwords_;
  std::optional<ImportScreen> controller_;
  platform::Subscription redraw_;
  sigc::connection pulse_;

  Gtk::Box* page_;
  Gtk::ProgressBar* progress_ = nullptr;
  std::array<SourceRow, 8> rows_{};
  Gtk::Box* fileCard_ = nullptr;
  Gtk::Box* fileRow_ = nullptr;
  Gtk::Label* fileName_ = nullptr;
  Gtk::Button* chooseButton_ = nullptr;
  Gtk::Button* importButton_ = nullptr;
  Gtk::Label* importLabel_ = nullptr;
  Gtk::Spinner* importSpinner_ = nullptr;
  Gtk::Box* warning_ = nullptr;
  Gtk::Label* errorBanner_ = nullptr;
  Gtk::Label* successBanner_ = nullptr;
};

// The page of "/import": the view over the root's vault service and the platform's dialogs.
shell::PageBuilder importPage();

}  // namespace brimlode::data_tools::views
