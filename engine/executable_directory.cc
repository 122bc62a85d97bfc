/*
 * Resolves the link anew on each call and throws filesystem_error when it cannot be read.
 */
#include "engine/executable_directory.h"

namespace brimlode::engine {

std::filesystem::path executableDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace brimlode::engine
