#include "frontend/png.h"

#include <png.h>

#include <cstring>

namespace frontend {

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i];
    rgb[i * 3] = static_cast<uint8_t>(p >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(p);
  }
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    if (error) *error = path.string() + ": " + png.message;
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& path, Image& image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (error) *error = png.message;
    return false;
  }
  // The header is the file's word only: refuse what no screen has before allocating for it.
  if (png.width == 0 || png.height == 0 || png.width > MaxReadSide || png.height > MaxReadSide) {
    if (error)
      *error = "the picture claims " + std::to_string(png.width) + "x" +
               std::to_string(png.height) + " pixels; at most " + std::to_string(MaxReadSide) +
               "x" + std::to_string(MaxReadSide) + " are read";
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.assign(static_cast<size_t>(png.width) * png.height, 0);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    if (error) *error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace frontend
