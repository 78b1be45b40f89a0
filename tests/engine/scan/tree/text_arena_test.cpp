#include "engine/scan/tree/text_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextArena, EveryTextReadsBackWhateverItsLengthAndNeighbours) {
    TextArena arena;
    // Lengths about the edges of the length bytes (127/128, 16383/16384) and
    // of the blocks (the first is 4 KiB, the largest 1 MiB), one longer than
    // any block, and enough short ones to fill several blocks.
    std::vector<size_t> lengths = {1,    127,   128,     16383,         16384,  4095,
                                   4096, 70000, 1 << 20, (1 << 20) + 1, 3 << 20};
    for (size_t i = 0; i < 200000; ++i)
        lengths.push_back(1 + i % 300);
    std::vector<std::pair<TextArena::Place, std::string>> kept;
    for (size_t i = 0; i < lengths.size(); ++i) {
        std::string text(lengths[i], static_cast<char>('a' + i % 26));
        text[0] = static_cast<char>(i); // a zero byte is a byte like any other
        kept.emplace_back(arena.keep(text), std::move(text));
    }
    for (const auto& [place, text] : kept) {
        ASSERT_NE(place, TextArena::none);
        ASSERT_EQ(arena.text(place), text);
    }
}

TEST(TextArena, TheEmptyTextNeedsNoRoomAndClearStartsAgain) {
    TextArena arena;
    EXPECT_EQ(arena.keep(""), TextArena::none);
    EXPECT_EQ(arena.text(TextArena::none), "");
    const TextArena::Place first = arena.keep("first");
    arena.clear();
    EXPECT_EQ(arena.keep("again"), first);
    EXPECT_EQ(arena.text(first), "again");
}

} // namespace
