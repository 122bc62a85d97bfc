#pragma once

#include <string>
#include <string_view>

namespace brimlode::core {

// The name of a vault as the registry keeps it: trimmed of surrounding white space (Unicode), then
// 1 to 50 characters counted in UTF-16 units. Throws LocalStorageException
// "Tresor-Name muss 1-50 Zeichen lang sein." otherwise, also for text that is not UTF-8.
std::string checkedVaultName(std::string_view name);

}  // namespace brimlode::core
