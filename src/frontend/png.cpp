// Writing the machine's pictures as PNG files, from RGBA or straight from colour indices.
#include "frontend/png.h"

#include <png.h>

#include <algorithm>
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

// libpng's output gathered in memory, for a file written in one piece.
void Append(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
void Flush(png_structp) {}

// The encoding itself; nothing in here owns memory, so a libpng error may jump out of it.
// No colours: 24-bit RGB rows.
bool Encode(std::string& bytes, int width, int height, const std::vector<uint32_t>& colours,
            uint8_t* const* rows, int bitDepth, WriteContext& context) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(context.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, Append, Flush);
  const auto w = static_cast<png_uint_32>(width), h = static_cast<png_uint_32>(height);
  if (colours.empty()) {
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  } else {
    png_set_IHDR(png, info, w, h, bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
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
  // Every index lies inside the palette here, so libpng need not look through each row.
  png_set_check_for_invalid_index(png, 0);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Encodes into `bytes`; false with the reason in `error`.
bool EncodeRows(int width, int height, const std::vector<uint32_t>& colours, uint8_t* const* rows,
                int bitDepth, std::string& bytes, std::string* error) {
  bytes.clear();
  WriteContext context;
  if (Encode(bytes, width, height, colours, rows, bitDepth, context)) return true;
  if (error) *error = context.message;
  return false;
}

// The palette of an indexed picture: its colours in the order they first appear (as
// IndexColours finds them in the same picture in RGBA), indices of one colour sharing a slot.
class PaletteOrder {
 public:
  static constexpr uint16_t Unmet = 0xFFFF;
  // `pairs` (65536 entries, Unmet where never set) is the caller's, kept between pictures.
  PaletteOrder(const IndexedImage& image, std::vector<uint16_t>& pairs)
      : image_(image), pairs_(pairs) {
    slot_.fill(Unmet);
    for (unsigned a = 0; a < 16; ++a)
      for (unsigned b = 0; b < 16; ++b) pairs_[a | b << 8] = Unmet;
  }
  // The index's slot, the next one when its colour is met here for the first time.
  uint16_t Slot(uint8_t index) {
    const uint16_t known = slot_[index];
    return known != Unmet ? known : Meet(index);
  }
  // A row in slots at four bits a pixel, the first pixel in the high half of each byte (at
  // most 16 colours). Two pixels at a time through the table of pairs met so far, keyed by
  // the two indices; a pair not met yet meets its colours in pixel order.
  void PackNibbles(const uint8_t* from, size_t width, uint8_t* to) {
    uint16_t* const pairs = pairs_.data();  // in a register: the byte stores may alias members
    const uint8_t* const end = from + (width & ~size_t{1});
    for (; from != end; from += 2, ++to) {
      const uint16_t packed = pairs[from[0] | from[1] << 8];
      *to = static_cast<uint8_t>(packed != Unmet ? packed : MeetPair(from));
    }
    if (width % 2) *to = static_cast<uint8_t>(Slot(*from) << 4);
  }
  // False when a pixel's index lies past the picture's colours.
  bool Valid() const { return valid_; }
  const std::vector<uint32_t>& Colours() const { return colours_; }

 private:
  [[gnu::noinline]] uint16_t MeetPair(const uint8_t* pixels) {
    const auto packed = static_cast<uint16_t>(Slot(pixels[0]) << 4 | Slot(pixels[1]));
    if (pixels[0] < 16 && pixels[1] < 16) pairs_[pixels[0] | pixels[1] << 8] = packed;
    return packed;
  }
  uint16_t Meet(uint8_t index) {
    if (index >= image_.colourCount) valid_ = false;
    const uint32_t rgb = image_.colours[index] & 0xFFFFFF;
    const auto slot = std::find(colours_.begin(), colours_.end(), rgb) - colours_.begin();
    if (slot == static_cast<ptrdiff_t>(colours_.size())) colours_.push_back(rgb);
    return slot_[index] = static_cast<uint16_t>(slot);
  }
  const IndexedImage& image_;
  std::vector<uint16_t>& pairs_;
  std::array<uint16_t, 256> slot_;
  std::vector<uint32_t> colours_;
  bool valid_ = true;
};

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
  std::vector<uint8_t*> rows(image.height);
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = &data[y * rowBytes];
  std::string bytes, error;
  if (!EncodeRows(image.width, image.height, colours, rows.data(), bitDepth, bytes, &error))
    return machine::Refuse(error);
  return bytes;
}

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error) {
  const machine::Loaded<std::string> file = EncodePng(image);
  std::string failure =
      file ? machine::host::WriteOutput(path, *file) : path.string() + ": " + file.error;
  if (failure.empty()) return true;
  if (error) *error = std::move(failure);
  return false;
}

bool EncodePng(const IndexedImage& image, int shownHeight, PngRows& scratch, std::string& bytes,
               std::string* error) {
  const size_t width = static_cast<size_t>(image.width);
  if (image.width <= 0 || image.height <= 0 || shownHeight <= 0 ||
      image.pixels.size() != width * image.height) {
    if (error) *error = "no picture to write";
    return false;
  }
  // Each shown row with whether it repeats the row shown before it (the stretch, or the same
  // pixels again): such a row is encoded from the same bytes and adds no colour.
  const auto forEachRow = [&](auto&& body) {
    const uint8_t* previous = nullptr;
    for (int y = 0; y < shownHeight; ++y) {
      const uint8_t* row =
          &image.pixels[static_cast<size_t>(AspectSourceRow(y, image.height, shownHeight)) * width];
      const bool repeat = previous && (row == previous || std::memcmp(row, previous, width) == 0);
      if (!repeat) previous = row;
      body(y, row, repeat);
    }
  };
  if (scratch.pairs.size() != 65536) scratch.pairs.assign(65536, PaletteOrder::Unmet);
  PaletteOrder order(image, scratch.pairs);
  // Past 16 indices the depth depends on how many colours there are: they are counted first.
  if (image.colourCount > 16) {
    forEachRow([&](int, const uint8_t* row, bool repeat) {
      if (repeat) return;
      for (size_t x = 0; x < width; ++x) order.Slot(row[x]);
    });
  }
  const int bitDepth = image.colourCount <= 16 || order.Colours().size() <= 16 ? 4 : 8;
  const size_t rowBytes = bitDepth == 4 ? (width + 1) / 2 : width;
  scratch.bytes.resize(rowBytes * shownHeight);
  scratch.rows.resize(shownHeight);
  uint8_t* next = scratch.bytes.data();
  forEachRow([&](int y, const uint8_t* row, bool repeat) {
    if (repeat) {
      scratch.rows[y] = scratch.rows[y - 1];
      return;
    }
    scratch.rows[y] = next;
    if (bitDepth == 4) {
      order.PackNibbles(row, width, next);
    } else {
      for (size_t x = 0; x < width; ++x) next[x] = static_cast<uint8_t>(order.Slot(row[x]));
    }
    next += rowBytes;
  });
  if (!order.Valid()) {
    if (error) *error = "a pixel has no colour";
    return false;
  }
  return EncodeRows(image.width, shownHeight, order.Colours(), scratch.rows.data(), bitDepth, bytes,
                    error);
}

}  // namespace frontend
