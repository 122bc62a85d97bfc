#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <array>
#include <functional>

#include "platform/secret_bytes.h"
#include "shell/recovery_word_check.h"

namespace brimlode::shell::views {

// The word check on screen: the request, one plain field per checked position ("Wort Nr. 7"),
// the error text and "Zurück" / "Bestätigen". The fields keep their text in secret buffers.
class RecoveryWordCheckView final : public Gtk::Box {
 public:
  // `check` must outlive the view; `onConfirm` gets the three typed words.
  RecoveryWordCheckView(const RecoveryWordCheck& check,
                        std::function<void(const std::array<platform::SecretBytes, 3>&)> onConfirm,
                        std::function<void()> onBack);
  ~RecoveryWordCheckView() override;

  Gtk::Entry& field(size_t index) { return *fields_[index]; }
  Gtk::Label& errorLabel() { return *error_; }
  Gtk::Button& confirmButton() { return *confirm_; }
  Gtk::Button& backButton() { return *back_; }
  // After a "Bestätigen" that failed.
  void showError(const std::optional<std::string>& text);

 private:
  std::array<Gtk::Entry*, 3> fields_{};
  Gtk::Label* error_ = nullptr;
  Gtk::Button* confirm_ = nullptr;
  Gtk::Button* back_ = nullptr;
};

}  // namespace brimlode::shell::views
