/*
 * Paints a QR matrix with Cairo in whole-pixel modules, and shows it in a widget as the largest
 * centred square that its allocation holds.
 */
#include "sharing/views/qr_code_image.h"

#include <cmath>
#include <utility>

namespace brimlode::sharing::views {

namespace {

constexpr int kQuietModules = 4;

}  // namespace

void drawQrCode(const Cairo::RefPtr<Cairo::Context>& cairo, const QrMatrix& matrix, double side) {
  cairo->set_source_rgb(1, 1, 1);
  cairo->rectangle(0, 0, side, side);
  cairo->fill();
  // With 21 modules and a side of 200 this gives 29, so a module is floor(200 / 29) = 6 pixels
  // wide and the code starts at floor((200 - 126) / 2) = 37, which leaves more than the 24 pixels
  // of the quiet zone.
  const int modules = matrix.size + 2 * kQuietModules;
  // Whole pixels per module keep the edges sharp; what is left over is shared as margin.
  const double module = std::max(1.0, std::floor(side / modules));
  const double origin = std::floor((side - module * matrix.size) / 2);
  cairo->set_source_rgb(0, 0, 0);
  for (int y = 0; y < matrix.size; ++y) {
    for (int x = 0; x < matrix.size; ++x) {
      if (matrix.isDark(x, y))
        cairo->rectangle(origin + x * module, origin + y * module, module, module);
    }
  }
  // The dark modules were gathered into one path, so this single fill paints them together.
  cairo->fill();
}

QrCodeImage::QrCodeImage(QrMatrix matrix, int side) : matrix_(std::move(matrix)) {
  set_size_request(side, side);
  set_halign(Gtk::ALIGN_CENTER);
}

bool QrCodeImage::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  const double side = std::min(get_allocated_width(), get_allocated_height());
  cairo->translate((get_allocated_width() - side) / 2, (get_allocated_height() - side) / 2);
  drawQrCode(cairo, matrix_, side);
  return true;
}

}  // namespace brimlode::sharing::views
