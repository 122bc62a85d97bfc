/*
 * Holds the last copied label until a one-shot timer clears it, reporting both changes through the
 * same setter.
 */
#include "vault_ui/copy_highlight.h"

#include <utility>

namespace brimlode::vault_ui {

void CopyHighlight::show(std::string label) {
  setLabel(std::move(label));
  timer_ = timers_.startOneShot(kDuration, [this] { setLabel(std::nullopt); });
}

void CopyHighlight::setLabel(std::optional<std::string> label) {
  label_ = std::move(label);
  if (changed_) changed_();
}

}  // namespace brimlode::vault_ui
