// What every reader of outside input gives back: what it read, or why it read nothing.
// Readers take a byte buffer and nothing else (no file system inside), so the programs, the
// tools and the fuzz targets call the same function on the same bytes.
#pragma once

#include <string>
#include <utility>

namespace machine {

// Why a reader refused its input, as a message shows it after the input's name.
struct Refusal {
  std::string why;
};

inline Refusal Refuse(std::string why) {
  return {std::move(why)};
}

template <typename T>
struct Loaded {
  T value{};
  std::string error;  // empty when `value` holds what was read

  // A reader returns what it read, or Refuse(why): both convert.
  Loaded() = default;
  Loaded(T read) : value(std::move(read)) {}
  Loaded(Refusal refusal) : error(std::move(refusal.why)) {}

  explicit operator bool() const { return error.empty(); }
  const T& operator*() const { return value; }
  T& operator*() { return value; }
  const T* operator->() const { return &value; }
  T* operator->() { return &value; }
};

}  // namespace machine
