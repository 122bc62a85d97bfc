#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include "sharing/qr_code.h"

namespace brimlode::sharing::views {

// Draws the code's modules dark on white, with a quiet zone of four modules, into a square of
// `side` at the origin.
void drawQrCode(const Cairo::RefPtr<Cairo::Context>& cairo, const QrMatrix& matrix, double side);

// A QR code of a fixed side, black on white in both themes, so that cameras read it.
class QrCodeImage final : public Gtk::DrawingArea {
 public:
  QrCodeImage(QrMatrix matrix, int side);

  const QrMatrix& matrix() const { return matrix_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;

 private:
  QrMatrix matrix_;
};

}  // namespace brimlode::sharing::views
