#include "engine/scan/tree/text_arena.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// The length before a text: seven bits a byte, the high bit set on every byte
// but the last. A file name takes one byte of it, an archive member's longest
// name three.
size_t lengthBytes(size_t length) {
    size_t bytes = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++bytes;
    }
    return bytes;
}

} // namespace

TextArena::~TextArena() {
    clear();
}

char* TextArena::room(size_t bytes) {
    if (blocks_ != nullptr && fill_ + bytes <= capacity_) {
        char* at = blocks_[blocksUsed_ - 1] + fill_;
        fill_ += bytes;
        return at;
    }
    if (blocks_ == nullptr)
        blocks_ = std::make_unique<char*[]>(blockCount);
    if (blocksUsed_ == blockCount)
        throw std::bad_alloc(); // four thousand blocks of texts: more than any scan keeps
    size_t size = blocksUsed_ == 0 ? smallestBlock : capacity_ * 2;
    if (size > largestBlock)
        size = largestBlock;
    // The first byte of all is never handed out: place 0 is the empty text.
    const size_t start = blocksUsed_ == 0 ? 1 : 0;
    if (size < start + bytes)
        size = start + bytes;
    char* block = new char[size];
    blocks_[blocksUsed_++] = block;
    capacity_ = size;
    // A block of one long text takes nothing after it: an offset there would
    // not fit its place.
    fill_ = size > largestBlock ? size : start + bytes;
    return block + start;
}

TextArena::Place TextArena::keep(std::string_view text) {
    if (text.empty())
        return none;
    const size_t prefix = lengthBytes(text.size());
    char* at = room(prefix + text.size());
    const auto offset = static_cast<size_t>(at - blocks_[blocksUsed_ - 1]);
    size_t length = text.size();
    for (size_t i = 0; i + 1 < prefix; ++i) {
        *at++ = static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    *at++ = static_cast<char>(length);
    std::memcpy(at, text.data(), text.size());
    return static_cast<Place>(((blocksUsed_ - 1) << offsetBits) | offset);
}

std::string_view TextArena::text(Place place) const {
    if (place == none)
        return {};
    const char* at = blocks_[place >> offsetBits] + (place & (largestBlock - 1));
    size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    return {at, length};
}

void TextArena::clear() {
    for (size_t i = 0; i < blocksUsed_; ++i)
        delete[] blocks_[i];
    blocks_.reset();
    blocksUsed_ = 0;
    fill_ = capacity_ = 0;
}

void TextArena::swap(TextArena& other) noexcept {
    std::swap(blocks_, other.blocks_);
    std::swap(blocksUsed_, other.blocksUsed_);
    std::swap(fill_, other.fill_);
    std::swap(capacity_, other.capacity_);
}
