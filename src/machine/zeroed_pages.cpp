/*
 * Gives each object sole ownership of one private anonymous mapping: the constructor maps it, a
 * move hands it over and leaves the source empty, and the destructor unmaps it. A null data_ means
 * nothing is mapped, so it is tested before each munmap.
 */
#include "machine/zeroed_pages.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace machine {

ZeroedPages::ZeroedPages(size_t bytes) : size_(bytes) {
  if (bytes == 0) return;
  // A private anonymous mapping: zero pages, committed one at a time as they are written.
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(at);
}

ZeroedPages::~ZeroedPages() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
  if (this != &other) {
    // The old mapping has to go first: the next two lines overwrite its only pointer and length.
    if (data_ != nullptr) ::munmap(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace machine
