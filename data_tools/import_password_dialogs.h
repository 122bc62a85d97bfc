#pragma once

#include <optional>

#include "platform/async/task.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

// The import screen's two modal password dialogs. Each gives the entered text, or none when it
// was cancelled; its field is emptied on every close.
class ImportPasswordDialogs {
 public:
  virtual ~ImportPasswordDialogs() = default;
  // "KeePass Passwort": the master password of a KDBX file.
  virtual platform::Task<std::optional<platform::SecretBytes>> askKdbxPassword() = 0;
  // "Tresor entsperren": the master password of a backup file.
  virtual platform::Task<std::optional<platform::SecretBytes>> askImportPassword() = 0;
};

}  // namespace brimlode::data_tools
