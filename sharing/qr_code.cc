/*
 * Turns a text into a matrix of dark and light modules with libqrencode, copying the library's
 * result into a plain struct.
 */
#include "sharing/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

namespace brimlode::sharing {

QrMatrix encodeQrCode(const std::string& text) {
  // The length is passed along, so a zero byte in the text does not end it.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) throw std::runtime_error("the text does not fit a QR code");
  QrMatrix matrix{.size = code->width, .dark = {}};
  // Width 21 gives 441 modules.
  const size_t modules = static_cast<size_t>(code->width) * code->width;
  matrix.dark.reserve(modules);
  // The lowest bit of each byte tells whether the module is dark.
  for (size_t i = 0; i < modules; ++i) matrix.dark.push_back(code->data[i] & 1);
  return matrix;
}

}  // namespace brimlode::sharing
