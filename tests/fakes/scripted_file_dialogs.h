#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/file_dialogs.h"

namespace brimlode::testing {

// The platform's open and save dialogs, answered in turn from one script: a path, none (the
// user cancelled) once the answers are used up, or a failure of the dialog while `fails` is set.
class ScriptedFileDialogs final : public platform::OpenFileDialog, public platform::SaveFileDialog {
 public:
  using Answer = std::optional<std::filesystem::path>;

  platform::Task<Answer> chooseOpenPath(platform::OpenFileRequest request) override {
    opened.push_back(request);
    return answer();
  }
  platform::Task<Answer> chooseSavePath(platform::SaveFileRequest request) override {
    asked.push_back(request);
    return answer();
  }

  std::vector<platform::OpenFileRequest> opened;
  std::vector<platform::SaveFileRequest> asked;
  std::deque<Answer> answers;
  bool fails = false;
  // Runs while a dialog is open, before it answers.
  std::function<void()> whileOpen;

 private:
  platform::Task<Answer> answer() {
    if (whileOpen) whileOpen();
    if (fails) throw platform::FileDialogException("the file chooser could not be shown");
    Answer next;
    if (!answers.empty()) {
      next = answers.front();
      answers.pop_front();
    }
    co_return next;
  }
};

}  // namespace brimlode::testing
