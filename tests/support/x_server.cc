/*
 * Runs an Xvfb process and holds one Xlib connection to it, through which tests act on windows and
 * inspect those of other clients. The constructor sets up server, display name and connection in
 * that order, and the other methods depend on that connection. Methods that change something end
 * with XSync, so the server has processed the request on return, though other clients may not have
 * reacted yet. X protocol errors are ignored, so queries report a vanished window through an
 * empty, zero or false result.
 */
#include "tests/support/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/poll_until.h"

namespace brimlode::testing {
namespace {

using namespace std::chrono_literals;

// Failing requests on windows that went away are expected while a test inspects other clients.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The length 4096 counts 32-bit units, so at most 16 KiB of text come back and the rest is cut
// off. If the property has another type, the server sends no items but names the actual type,
// which is why the type is compared as well.
std::optional<std::string> textProperty(Display* display, Window window, const char* name,
                                        Atom type) {
  Atom actualType;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                         &actualType, &format, &items, &after, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  // Xlib owns the buffer's allocation, so the text is copied and the buffer freed before the type
  // check can return.
  std::string text(reinterpret_cast<char*>(data), items);
  XFree(data);
  if (actualType != type) return std::nullopt;
  return text;
}

}  // namespace

PrivateXServer::PrivateXServer(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  ChildProcess::Options options;
  // With -displayfd, Xvfb picks a free display number itself and writes it to the pipe once it
  // accepts connections, so servers started at the same time do not collide.
  options.argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                  "-nolisten",     "tcp"};
  options.inheritedFd = fds[1];
  server_ = std::make_unique<ChildProcess>(options);
  // The parent must drop its write end: otherwise the read below would never see end of file if
  // Xvfb exits without writing, and the constructor would hang.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No digits means that the pipe closed before Xvfb reported a display. With "99" and a newline
  // the name becomes ":99".
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  displayName_ = ":" + number;
  display_ = XOpenDisplay(displayName_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open " + displayName_);
  // The handler applies to the whole process, not just to this connection. Xlib's default handler
  // would end the test program on the first failed request.
  XSetErrorHandler(ignoreXError);
}

// The window manager and the connection go first; server_ is destroyed after this body, so Xvfb
// outlives its clients.
PrivateXServer::~PrivateXServer() {
  stopWindowManager();
  if (display_ != nullptr) XCloseDisplay(display_);
}

Window PrivateXServer::supportingWmCheck() {
  Atom actualType;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  Window check = None;
  if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                         XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                         XA_WINDOW, &actualType, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands out format 32 items as longs, whatever their size on the wire, so the buffer can
    // be read as a Window.
    if (actualType == XA_WINDOW && items == 1) check = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  return check;
}

void PrivateXServer::startWindowManager() {
  ChildProcess::Options options;
  options.argv = {"/usr/bin/openbox", "--sm-disable"};
  options.environment = {{"DISPLAY", displayName_}};
  windowManager_ = std::make_unique<ChildProcess>(options);
  // A running process is not enough: clients recognise a window manager by this root property, so
  // that is what is awaited, for up to 10 s.
  if (!pollUntil([this] { return supportingWmCheck() != None; }, 10s)) {
    throw std::runtime_error("openbox did not take over the screen");
  }
}

void PrivateXServer::stopWindowManager() {
  // Destroying the process object terminates and reaps openbox.
  windowManager_.reset();
}

void PrivateXServer::pretendWindowManager(const std::string& name) {
  Window root = DefaultRootWindow(display_);
  Window check = XCreateSimpleWindow(display_, root, -100, -100, 1, 1, 0, 0, 0);
  Atom checkAtom = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  // EWMH wants the check window to carry its own id too, so that clients can tell a live window
  // from a stale root property. The root property is set last, when the window it points to is
  // complete.
  XChangeProperty(display_, check, checkAtom, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&check), 1);
  XChangeProperty(display_, check, XInternAtom(display_, "_NET_WM_NAME", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()),
                  static_cast<int>(name.size()));
  XChangeProperty(display_, root, checkAtom, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&check), 1);
  XSync(display_, False);
}

// SubstructureNotifyMask on the root reports its direct children only. XSync puts the selection in
// force before returning, so a later mapping is not missed.
void PrivateXServer::watchTopLevelMapping() {
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
  sawMap_ = false;
}

// Drains the whole event queue of this connection, so other events waiting there are lost.
// Override-redirect windows such as menus and tooltips do not count. Once true, the answer stays
// true until watchTopLevelMapping resets it.
bool PrivateXServer::sawTopLevelMapped() {
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect) sawMap_ = true;
  }
  return sawMap_;
}

// IsViewable also requires mapped ancestors, so a window inside an unmapped frame is not viewable.
bool PrivateXServer::isViewable(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Prefers the UTF-8 name; WM_NAME counts only with type STRING, so a name in another encoding
// gives an empty result.
std::string PrivateXServer::windowName(Window window) {
  if (auto name = textProperty(display_, window, "_NET_WM_NAME",
                               XInternAtom(display_, "UTF8_STRING", False))) {
    return *name;
  }
  return textProperty(display_, window, "WM_NAME", XA_STRING).value_or("");
}

std::pair<int, int> PrivateXServer::windowSize(Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {0, 0};
  return {attributes.width, attributes.height};
}

std::pair<int, int> PrivateXServer::windowPosition(Window window) {
  int x = 0, y = 0;
  Window child;
  // Translating the window's own origin to the root includes the offset of every parent. On
  // failure x and y stay 0.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y};
}

std::pair<int, int> PrivateXServer::minimumSize(Window window) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display_, window, &hints, &supplied) == 0 || !(hints.flags & PMinSize)) {
    return {0, 0};
  }
  return {hints.min_width, hints.min_height};
}

bool PrivateXServer::hasNetWmState(Window window, const char* state) {
  Atom actualType;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64,
                         False, XA_ATOM, &actualType, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    Atom wanted = XInternAtom(display_, state, False);
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) found = found || atoms[i] == wanted;
    XFree(data);
  }
  return found;
}

std::vector<long> PrivateXServer::workArea() {
  Atom actualType;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::vector<long> area;
  // The property holds four values per desktop; reading four gives the first desktop's area.
  // Without the property the vector stays empty.
  if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                         XInternAtom(display_, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                         &actualType, &format, &items, &after, &data) == Success &&
      data != nullptr) {
    auto* values = reinterpret_cast<long*>(data);
    area.assign(values, values + items);
    XFree(data);
  }
  return area;
}

void PrivateXServer::warpPointer(int x, int y) {
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

void PrivateXServer::requestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window. That client decides
  // whether to close, so the window may still exist on return.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void PrivateXServer::iconify(Window window) {
  // This only sends a request to the root window; a window manager has to carry it out.
  XIconifyWindow(display_, window, DefaultScreen(display_));
  XSync(display_, False);
}

Window PrivateXServer::showOtherWindow() {
  Window root = DefaultRootWindow(display_);
  Window other = XCreateSimpleWindow(display_, root, 0, 0, 200, 200, 0, 0, 0);
  XMapWindow(display_, other);
  XSync(display_, False);
  // Activation is requested only after the window is viewable, because a window that is not shown
  // cannot take the focus.
  pollUntil([&] { return isViewable(other); }, 10s);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = other;
  event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: honoured without a user time
  event.xclient.data.l[1] = CurrentTime;
  // Window managers select these masks on the root, which is how the request reaches them. The
  // focus may move only after this method returns.
  XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display_, False);
  return other;
}

}  // namespace brimlode::testing
