// Reading PNG files, with libpng's simplified reader: screenshots and pictures to compare.
#include <png.h>

#include <cstring>
#include <string>
#include <utility>

#include "frontend/png.h"
#include "machine/host/files.h"

namespace frontend {

machine::Loaded<Image> DecodePng(std::string_view file) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
    return machine::Refuse(png.message);
  // The header is the file's word only: refuse what no screen has before allocating for it.
  if (png.width == 0 || png.height == 0 || png.width > MaxReadSide || png.height > MaxReadSide) {
    png_image_free(&png);
    return machine::Refuse("the picture claims " + std::to_string(png.width) + "x" +
                           std::to_string(png.height) + " pixels; at most " +
                           std::to_string(MaxReadSide) + "x" + std::to_string(MaxReadSide) +
                           " are read");
  }
  png.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.assign(static_cast<size_t>(png.width) * png.height, 0);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    const std::string message = png.message;
    png_image_free(&png);
    return machine::Refuse(message);
  }
  return image;
}

bool ReadPng(const std::filesystem::path& path, Image& image, std::string* error) {
  const machine::Loaded<std::string> bytes = machine::host::ReadInput(path);
  if (!bytes) {
    if (error) *error = bytes.error;
    return false;
  }
  machine::Loaded<Image> decoded = DecodePng(*bytes);
  if (!decoded) {
    if (error) *error = decoded.error;
    return false;
  }
  image = std::move(*decoded);
  return true;
}

}  // namespace frontend
