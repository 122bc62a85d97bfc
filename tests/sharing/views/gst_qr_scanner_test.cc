// The camera scanner on GStreamer, with an image of a drawn invitation QR code in place of the
// camera: the scan page gets the link once, however often the frozen image is read.
#include "sharing/gst_qr_scanner.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "sharing/invitation_link.h"
#include "sharing/invitation_qr_scan_screen.h"
#include "sharing/views/qr_code_image.h"
#include "tests/fakes/recording_screen_context.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::sharing {
namespace {

// Passes the scanner's reports on and counts them.
class CountingScanner final : public QrScanner {
 public:
  // Only a reference is kept, so the wrapped scanner must outlive this one; the test declares the
  // camera first.
  explicit CountingScanner(QrScanner& inner) : inner_(inner) {}
  void start(std::function<void(const QrDetection&)> onDetection) override {
    // The wrapper captures this, so the counting scanner must live for as long as reports can
    // arrive. It counts before it passes a report on, since the receiver may close the page.
    inner_.start([this, onDetection = std::move(onDetection)](const QrDetection& detection) {
      ++detections;
      onDetection(detection);
    });
  }
  void stop() override { inner_.stop(); }
  int detections = 0;

 private:
  QrScanner& inner_;
};

struct ScanPage final : shell::RouteScreen {
  ScanPage(shell::ScreenContext& context, QrScanner& scanner) : screen(context, scanner) {}
  std::string typeName() const override { return "InvitationQrScanScreen"; }
  void dispose() override {}
  InvitationQrScanScreen screen;
};

TEST(GstQrScannerTest, AnImageOfADrawnLinkIsReadAndHandedOnOnce) {
  testing::TempDir folder;
  const std::string link = invitationLink("cloud.example", "ABCD-EFGH-JKLM-NPQR");
  const std::filesystem::path png = folder.path() / "invitation.png";
  Cairo::RefPtr<Cairo::ImageSurface> image =
      Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 320, 320);
  views::drawQrCode(Cairo::Context::create(image), encodeQrCode(link), 320);
  image->write_to_png(png.string());

  // The PNG is decoded once and imagefreeze repeats it as an endless stream, so the same code can
  // be read many times. The file has to be complete before the pipeline starts.
  GstQrScanner camera("filesrc location=" + png.string() + " ! pngdec ! imagefreeze");
  CountingScanner scanner(camera);
  testing::RecordingScreenContext screen;
  auto closed = testing::startTracked(screen.navigator.push(
      shell::RouteKind::page, {},
      [&](shell::ScreenContext& context) { return std::make_unique<ScanPage>(context, scanner); }));
  // The test never calls start itself: opening the page did.
  EXPECT_TRUE(camera.running());
  testing::iterateMainContextUntil(&closed->done);
  // The outer optional says that the route has closed, the inner one that it closed with a result.
  ASSERT_TRUE(closed->value && closed->value->has_value());
  EXPECT_EQ(std::any_cast<std::string>(**closed->value), link);
  // The stream has no end of its own, so closing the page must have stopped it.
  EXPECT_FALSE(camera.running());
}

TEST(GstQrScannerTest, ASourceThatCannotBeMadeReportsNothing) {
  GstQrScanner camera("no-such-element-anywhere");
  int detections = 0;
  // A source with an unknown element leaves the camera not running and start returns normally;
  // stop may be called after that as well.
  camera.start([&](const QrDetection&) { ++detections; });
  EXPECT_FALSE(camera.running());
  camera.stop();
  EXPECT_EQ(detections, 0);
}

}  // namespace
}  // namespace brimlode::sharing
