#include "frontend/png.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include "machine/host/files.h"

namespace frontend {
namespace {

// The picture's colours (alpha dropped, as the file has none) in order of first appearance,
// and each pixel's index into them; false when there are more than 256.
bool IndexColours(const Image& image, std::vector<uint32_t>& colours,
                  std::vector<uint8_t>& indices) {
  constexpr size_t Slots = 1024;  // open addressing, at most a quarter full
  std::array<uint32_t, Slots> key;
  std::array<int16_t, Slots> value;
  value.fill(-1);
  colours.clear();
  indices.resize(image.pixels.size());
  // The two colours met last (at first none: no pixel has these top bits): pictures run in
  // stretches of one colour or of two dithered.
  uint32_t recent[2] = {0xFF000000, 0xFF000000};
  uint8_t recentIndex[2] = {0, 0};
  const size_t width = static_cast<size_t>(image.width);
  for (size_t row = 0; row < image.pixels.size(); row += width) {
    const uint32_t* pixels = &image.pixels[row];
    uint8_t* out = &indices[row];
    if (row > 0 && std::memcmp(pixels, pixels - width, width * sizeof(uint32_t)) == 0) {
      std::memcpy(out, out - width, width);  // a repeated row (the 4:3 stretch)
      continue;
    }
    for (size_t x = 0; x < width; ++x) {
      const uint32_t rgb = pixels[x] & 0xFFFFFF;
      if (rgb == recent[0]) {
        out[x] = recentIndex[0];
        continue;
      }
      if (rgb != recent[1]) {
        size_t slot = (rgb * 2654435761u) >> 22;
        while (value[slot] >= 0 && key[slot] != rgb) slot = (slot + 1) % Slots;
        if (value[slot] < 0) {
          if (colours.size() == 256) return false;
          key[slot] = rgb;
          value[slot] = static_cast<int16_t>(colours.size());
          colours.push_back(rgb);
        }
        recent[1] = rgb;
        recentIndex[1] = static_cast<uint8_t>(value[slot]);
      }
      std::swap(recent[0], recent[1]);
      std::swap(recentIndex[0], recentIndex[1]);
      out[x] = recentIndex[0];
    }
  }
  return true;
}

}  // namespace

namespace {

struct WriteContext {
  std::jmp_buf jump;
  char message[128] = "cannot write the PNG";
};

void OnError(png_structp png, png_const_charp message) {
  auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message);
  std::longjmp(context->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp) {}

// The encoding itself; nothing in here owns memory, so a libpng error may jump out of it.
bool Encode(std::string* file, const Image& image, const std::vector<uint32_t>& colours,
            const std::vector<png_bytep>& rows, int bitDepth, WriteContext& context) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(context.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, file, Append, Flush);
  const png_uint_32 width = static_cast<png_uint_32>(image.width),
                    height = static_cast<png_uint_32>(image.height);
  if (colours.empty()) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  } else {
    png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (size_t i = 0; i < colours.size(); ++i) {
      palette[i] = {static_cast<png_byte>(colours[i] >> 16), static_cast<png_byte>(colours[i] >> 8),
                    static_cast<png_byte>(colours[i])};
    }
    png_set_PLTE(png, info, palette, static_cast<int>(colours.size()));
  }
  // Index rows gain nothing from filters, and on these long runs of one colour a fast zlib
  // level takes much less time than the default for files a fifth larger.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 2);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

machine::Loaded<std::string> EncodePng(const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return machine::Refuse("no picture to write");
  // At most 256 colours (every picture of the machine's): a palette file of 4 bits a pixel
  // when 16 colours suffice, else 8; more colours (a diff picture) stay 24-bit RGB.
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> data;
  const size_t width = static_cast<size_t>(image.width);
  int bitDepth = 8;
  size_t rowBytes = width;
  if (!IndexColours(image, colours, indices)) {
    colours.clear();
    rowBytes = width * 3;
    data.resize(rowBytes * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      const uint32_t p = image.pixels[i];
      data[i * 3] = static_cast<uint8_t>(p >> 16);
      data[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
      data[i * 3 + 2] = static_cast<uint8_t>(p);
    }
  } else if (colours.size() <= 16) {
    bitDepth = 4;
    rowBytes = (width + 1) / 2;
    data.assign(rowBytes * image.height, 0);
    for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
      const uint8_t* from = &indices[y * width];
      uint8_t* to = &data[y * rowBytes];
      for (size_t x = 0; x + 1 < width; x += 2) {
        to[x / 2] = static_cast<uint8_t>(from[x] << 4 | from[x + 1]);
      }
      if (width % 2) to[width / 2] = static_cast<uint8_t>(from[width - 1] << 4);
    }
  } else {
    data = std::move(indices);
  }
  std::vector<png_bytep> rows(image.height);
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = &data[y * rowBytes];

  std::string file;
  WriteContext context;
  if (!Encode(&file, image, colours, rows, bitDepth, context))
    return machine::Refuse(context.message);
  return file;
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
  const machine::Loaded<std::string> file = EncodePng(image);
  std::string failure =
      file ? machine::host::WriteOutput(path, *file) : path.string() + ": " + file.error;
  if (failure.empty()) return true;
  if (error) *error = std::move(failure);
  return false;
}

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
