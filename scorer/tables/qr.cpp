/*
 * Encodes a text with libqrencode and draws the symbol as SVG. QrModules copies the library's
 * square of bytes into rows of bools, and QrSvg turns each dark module into a unit square of one
 * path. When encoding fails, QrModules gives nullopt and QrSvg an empty string.
 */
#include "scorer/tables/qr.h"

#include <qrencode.h>

#include <memory>

namespace scorer::tables {

namespace {

constexpr int kQuietZone = 4;

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<std::vector<std::vector<bool>>> QrModules(std::string_view text) {
  const std::string copy(text);  // the library reads a NUL-terminated string
  // Version 0 lets the library choose the smallest symbol that holds the text at level M.
  std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(copy.c_str(), 0, QR_ECLEVEL_M));
  if (!code) return std::nullopt;
  const int width = code->width;
  std::vector<std::vector<bool>> rows(static_cast<std::size_t>(width),
                                      std::vector<bool>(static_cast<std::size_t>(width)));
  // The library stores one byte per module, row by row; only the lowest bit tells dark from light.
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = (code->data[y * width + x] & 1) != 0;
  return rows;
}

std::string QrSvg(std::string_view text, int module_px) {
  std::optional<std::vector<std::vector<bool>>> modules = QrModules(text);
  if (!modules) return {};
  const int width = static_cast<int>(modules->size());
  // Lengths are in modules until px: a symbol of 21 has side 29, which at 4 pixels a module is 116
  // pixels.
  const int side = width + 2 * kQuietZone;
  std::string path;
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      if ((*modules)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
        path += "M" + std::to_string(x + kQuietZone) + " " + std::to_string(y + kQuietZone) + "h1v1h-1z";
  const std::string px = std::to_string(side * module_px);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px + "\" height=\"" + px + "\" viewBox=\"0 0 " +
         std::to_string(side) + " " + std::to_string(side) + "\" shape-rendering=\"crispEdges\"><rect width=\"" +
         std::to_string(side) + "\" height=\"" + std::to_string(side) + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" +
         path + "\"/></svg>";
}

}  // namespace scorer::tables
