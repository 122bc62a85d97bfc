#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace brimlode::testing {

// An Xvfb display of the test's own, so that the window manager a test starts or fakes never
// affects other tests running at the same time.
class PrivateXServer {
 public:
  // `screen`: the size and depth of its one screen, as Xvfb takes it.
  explicit PrivateXServer(const std::string& screen = "1280x1024x24");
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":<number>", for DISPLAY.
  const std::string& displayName() const { return displayName_; }
  Display* display() const { return display_; }

  // Starts openbox and waits until it manages the screen.
  void startWindowManager();
  // Stops openbox and waits until it has gone.
  void stopWindowManager();

  // Announces a window manager called `name` through an EWMH check window, without running one.
  void pretendWindowManager(const std::string& name);

  // Reports map and unmap of the top-level windows from now on (see sawTopLevelMapped).
  void watchTopLevelMapping();
  // Whether a top-level window was mapped since watchTopLevelMapping.
  bool sawTopLevelMapped();

  bool isViewable(Window window);
  std::string windowName(Window window);
  std::pair<int, int> windowSize(Window window);
  // The window's top-left corner on the screen (inside the frame a window manager adds).
  std::pair<int, int> windowPosition(Window window);
  // The minimum size in the window's size hints (0 x 0 without).
  std::pair<int, int> minimumSize(Window window);
  // Whether _NET_WM_STATE lists `state` (e.g. "_NET_WM_STATE_ABOVE").
  bool hasNetWmState(Window window, const char* state);
  // The work area the window manager announces (x, y, width, height).
  std::vector<long> workArea();

  void warpPointer(int x, int y);
  // Asks the window to close, as a window manager's close button does.
  void requestClose(Window window);
  void iconify(Window window);
  // Maps a window of the test's own and gives it the focus through the window manager.
  Window showOtherWindow();

 private:
  Window supportingWmCheck();

  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::string displayName_;
  Display* display_ = nullptr;
  bool sawMap_ = false;
};

}  // namespace brimlode::testing
