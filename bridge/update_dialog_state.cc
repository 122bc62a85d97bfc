/*
 * Carries the dialog through download and installation, changing its fields inside state_.update
 * and turning exceptions into a German error text. A finished download leaves installer_ set,
 * which is what install() requires and what makes download() refuse another run. Both coroutines
 * use this object after suspending, so it must outlive them.
 */
#include "bridge/update_dialog_state.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

namespace brimlode::bridge {

std::string UpdateDialogState::percentText() const {
  // A fraction of 0.416 becomes 41.6 and is rounded to "42 %"; a plain cast would give 41.
  return fmt::format("{} %", static_cast<int>(std::lround(progress_ * 100)));
}

std::optional<std::string> UpdateDialogState::errorText() const {
  if (!error_) return std::nullopt;
  return "Fehler: " + *error_;
}

platform::Task<void> UpdateDialogState::download() {
  if (downloading_ || installer_) co_return;
  state_.update([this] {
    downloading_ = true;
    error_.reset();
    progress_ = 0;
  });
  std::optional<DownloadedInstaller> installer;
  try {
    installer = co_await service_.download(info_, [this](double fraction) {
      if (shown_) state_.update([this, fraction] { progress_ = fraction; });
    });
  } catch (const std::exception&) {
    installer.reset();
  }
  state_.update([this, &installer] {
    downloading_ = false;
    installer_ = std::move(installer);
    if (!installer_) error_ = "Download fehlgeschlagen. Bitte Verbindung prüfen.";
  });
}

platform::Task<void> UpdateDialogState::install() {
  // One installer at a time: a second press while the first starts would run it twice.
  if (!installer_ || installing_) co_return;
  state_.update([this] {
    installing_ = true;
    error_.reset();
  });
  bool failed = false;
  try {
    // installer_ stays set when this throws, so the user can try again without a new download.
    co_await service_.install(*installer_);
  } catch (const std::exception&) {
    failed = true;
  }
  state_.update([this, failed] {
    installing_ = false;
    if (failed) error_ = "Installation fehlgeschlagen. Bitte erneut versuchen.";
  });
}

}  // namespace brimlode::bridge
