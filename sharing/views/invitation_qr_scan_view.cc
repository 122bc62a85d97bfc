/*
 * Shows a camera image with a scan frame and returns the scanned text to the caller. makeCamera
 * pairs a scanner with the widget its pipeline draws into, and the view lays that widget under the
 * frame and caption. The controller, which works on the scanner, is created when the page is first
 * mapped and dropped on dispose. scanInvitationQrCode pushes the page, waits for it to close and
 * turns the route's result into a text or none.
 */
#include "sharing/views/invitation_qr_scan_view.h"

#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <any>
#include <utility>

#include "sharing/gst_qr_scanner.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::sharing::views {

namespace {

constexpr double kFrameSide = 250;
constexpr double kFrameRadius = 16;
constexpr double kFrameLine = 3;
constexpr int kCaptionBottom = 80;

// Styles that hold on black whatever the theme is.
void paint(Gtk::Widget& widget, const char* css) {
  // A provider added to one widget's style context does not reach its children, so the box, button
  // and labels are each painted separately. The priority one above the application's lets these
  // colours win over the app's own style sheet.
  Glib::RefPtr<Gtk::CssProvider> provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

// The green square with rounded corners in the middle of the image.
class ScanFrame final : public Gtk::DrawingArea {
 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override {
    // Centres the square in the widget: at 640 by 480 the left edge is (640 - 250) / 2 = 195 and
    // the top (480 - 250) / 2 = 115. A widget smaller than the square gives negative offsets and
    // the frame is cut off evenly on both sides.
    const double left = (get_allocated_width() - kFrameSide) / 2;
    const double top = (get_allocated_height() - kFrameSide) / 2;
    const double r = kFrameRadius;
    constexpr double kQuarter = 1.5707963267948966;
    // The new sub-path keeps cairo from drawing a line to the first arc. The arcs then run
    // clockwise from the top right corner, cairo joins each to the one before with a straight
    // side, and close_path adds the top side.
    cairo->begin_new_sub_path();
    cairo->arc(left + kFrameSide - r, top + r, r, -kQuarter, 0);
    cairo->arc(left + kFrameSide - r, top + kFrameSide - r, r, 0, kQuarter);
    cairo->arc(left + r, top + kFrameSide - r, r, kQuarter, 2 * kQuarter);
    cairo->arc(left + r, top + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo->close_path();
    cairo->set_source_rgb(0x4C / 255.0, 0xAF / 255.0, 0x50 / 255.0);
    cairo->set_line_width(kFrameLine);
    cairo->stroke();
    return true;
  }
};

}  // namespace

ScanCamera makeCamera(const std::string& source) {
  ScanCamera camera;
  GstElement* sink = nullptr;
  // Without GStreamer or the gtksink element the sink stays null; the scanner is still made, and
  // the image stays empty.
  if (gstreamerReady()) sink = gst_element_factory_make("gtksink", nullptr);
  if (sink != nullptr) {
    GtkWidget* image = nullptr;
    g_object_get(sink, "widget", &image, nullptr);
    // g_object_get hands out a reference of its own for an object property, so the deleter gives
    // exactly that one back.
    if (image != nullptr) camera.image.reset(image, [](GtkWidget* held) { g_object_unref(held); });
  }
  camera.scanner = std::make_unique<GstQrScanner>(source, sink);
  return camera;
}

InvitationQrScanView::InvitationQrScanView(shell::ScreenContext& context, ScanCamera camera)
    : camera_(std::move(camera)), page_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0)) {
  paint(*page_, "box { background-color: black; }");
  auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  bar->property_margin() = 8;
  auto* back = Gtk::make_managed<Gtk::Button>();
  back->set_image_from_icon_name("go-previous-symbolic", Gtk::ICON_SIZE_BUTTON);
  back->set_tooltip_text("Zurück");
  back->set_relief(Gtk::RELIEF_NONE);
  paint(*back, "button { color: white; } button:focus { outline-color: white; }");
  back->signal_clicked().connect(shell::dismissWithoutResult(context));
  auto* title = Gtk::make_managed<Gtk::Label>();
  title->set_markup("<b><big>QR-Code scannen</big></b>");
  paint(*title, "label { color: white; }");
  bar->pack_start(*back, Gtk::PACK_SHRINK);
  bar->pack_start(*title, Gtk::PACK_SHRINK);
  page_->pack_start(*bar, Gtk::PACK_SHRINK);

  auto* stage = Gtk::make_managed<Gtk::Overlay>();
  if (camera_.image != nullptr) {
    Gtk::Widget* image = Glib::wrap(camera_.image.get());
    image->set_hexpand(true);
    image->set_vexpand(true);
    stage->add(*image);
  } else {
    // An empty box stands in as the overlay's main child, so the frame and caption are still laid
    // over a stage that fills the page.
    stage->add(*Gtk::make_managed<Gtk::Box>());
  }
  auto* frame = Gtk::make_managed<ScanFrame>();
  stage->add_overlay(*frame);
  stage->set_overlay_pass_through(*frame, true);
  auto* caption = Gtk::make_managed<Gtk::Label>("Einladungs-QR-Code scannen");
  paint(*caption, "label { color: rgba(255, 255, 255, 0.8); }");
  caption->set_valign(Gtk::ALIGN_END);
  caption->set_halign(Gtk::ALIGN_CENTER);
  caption->property_margin_bottom() = kCaptionBottom;
  stage->add_overlay(*caption);
  stage->set_overlay_pass_through(*caption, true);
  page_->pack_start(*stage, Gtk::PACK_EXPAND_WIDGET);
  page_->show_all();
  // The camera starts once the page is on the window: before, gtksink would give its image a
  // window of its own.
  page_->signal_map().connect([this, &context] {
    // Map can fire more than once, so an existing controller is kept, and after dispose a late map
    // does not start the camera again. The controller borrows the scanner from camera_, which is
    // declared before it and so outlives it.
    if (!controller_ && !disposed_) {
      controller_ = std::make_unique<InvitationQrScanScreen>(context, *camera_.scanner);
    }
  });
}

platform::Task<std::optional<std::string>> scanInvitationQrCode(
    shell::Navigator* navigator, std::function<ScanCamera()> makeCamera) {
  if (navigator == nullptr) co_return std::nullopt;
  platform::Task<shell::Navigator::Result> closed =
      navigator->push(shell::RouteKind::page, shell::RouteSettings{},
                      [makeCamera = std::move(makeCamera)](shell::ScreenContext& context) {
                        return std::make_unique<InvitationQrScanView>(context, makeCamera());
                      });
  shell::Navigator::Result result = co_await closed;
  // The type is checked first because any_cast throws on a mismatch. Leaving by the back button,
  // or a result of another type, ends as none.
  if (result && result->type() == typeid(std::string)) {
    co_return std::any_cast<std::string>(*result);
  }
  co_return std::nullopt;
}

}  // namespace brimlode::sharing::views
