// The driver and the stroked fonts are linked into the program. What the program hands to
// RegisterBGIdriver / RegisterBGIfont is a small blob naming one of them; a blob is taken
// only when its magic, kind, version and check word are right.
#include <array>
#include <cstring>

#include "machine/graphics/internal.h"

namespace graphics {
namespace {

constexpr char BlobMagic[4] = {'Q', 'B', 'G', 'I'};
constexpr uint8_t DriverKind = 'D', FontKind = 'F';
constexpr uint16_t BlobVersion = 1;

struct LinkedBlob {
  char magic[4];
  uint8_t kind;
  uint8_t number;
  uint16_t version;
  uint32_t check;  // over the eight bytes before it
};

constexpr uint32_t BlobCheck(const LinkedBlob& blob) {
  // FNV-1a over magic, kind, number and version (little-endian).
  const uint8_t bytes[8] = {static_cast<uint8_t>(blob.magic[0]),
                            static_cast<uint8_t>(blob.magic[1]),
                            static_cast<uint8_t>(blob.magic[2]),
                            static_cast<uint8_t>(blob.magic[3]),
                            blob.kind,
                            blob.number,
                            static_cast<uint8_t>(blob.version & 0xFF),
                            static_cast<uint8_t>(blob.version >> 8)};
  uint32_t hash = 2166136261u;
  for (uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

constexpr LinkedBlob MakeBlob(uint8_t kind, uint8_t number) {
  LinkedBlob blob{
      {BlobMagic[0], BlobMagic[1], BlobMagic[2], BlobMagic[3]}, kind, number, BlobVersion, 0};
  blob.check = BlobCheck(blob);
  return blob;
}

constexpr LinkedBlob DriverBlob = MakeBlob(DriverKind, VgaDriver);
constexpr std::array<LinkedBlob, BoldFont> MakeFontBlobs() {
  std::array<LinkedBlob, BoldFont> blobs{};
  for (int font = TriplexFont; font <= BoldFont; ++font)
    blobs[font - TriplexFont] = MakeBlob(FontKind, static_cast<uint8_t>(font));
  return blobs;
}
constexpr std::array<LinkedBlob, BoldFont> FontBlobs = MakeFontBlobs();

// Reads the blob header; a negative GraphError when it is not one of ours of `kind`.
int CheckBlob(const void* data, uint8_t kind, int invalid, LinkedBlob& blob) {
  if (data == nullptr) return invalid;
  std::memcpy(&blob, data, sizeof blob);
  if (std::memcmp(blob.magic, BlobMagic, sizeof BlobMagic) != 0 || blob.kind != kind) {
    return invalid;
  }
  if (blob.version != BlobVersion) return grInvalidVersion;
  if (blob.check != BlobCheck(blob)) return invalid;
  return grOk;
}

}  // namespace

int RegisterBGIdriver(const void* driver) {
  LinkedBlob blob;
  int status = CheckBlob(driver, DriverKind, grInvalidDriver, blob);
  if (status == grOk && blob.number != VgaDriver) status = grInvalidDriver;
  if (status != grOk) {
    SetError(status);
    return status;
  }
  Lib().driverRegistered = true;
  return blob.number;
}

int RegisterBGIfont(const void* font) {
  LinkedBlob blob;
  int status = CheckBlob(font, FontKind, grInvalidFont, blob);
  if (status == grOk && (blob.number < TriplexFont || blob.number > BoldFont)) {
    status = grInvalidFont;
  }
  if (status != grOk) {
    SetError(status);
    return status;
  }
  Lib().fontRegistered[blob.number] = true;
  return blob.number;
}

const void* LinkedEgaVgaDriver() {
  return &DriverBlob;
}

const void* LinkedFont(int font) {
  if (font < TriplexFont || font > BoldFont) return nullptr;
  return &FontBlobs[font - TriplexFont];
}

}  // namespace graphics
