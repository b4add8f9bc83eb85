/*
 * Tests FormDecoder, which is fed a URL-encoded body through take() and closed with finish(),
 * filling a caller-owned multimap. The helper cuts each body into pieces of a fixed size so that
 * every case is checked with its pieces breaking at every point.
 */
#include "standin/FormDecoder.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::multimap<std::string, std::string>;

// Decodes `body` handed over in pieces of `pieceSize` bytes.
Fields decode(const std::string& body, std::size_t pieceSize, std::size_t limit = 100) {
    Fields fields;
    FormDecoder decoder(fields, limit);
    // The last piece may be shorter: "view=private&task=sync" is 22 bytes, so pieces of 3 give
    // seven full pieces and one of a single byte.
    for (std::size_t at = 0; at < body.size(); at += pieceSize) {
        EXPECT_TRUE(decoder.take(std::string_view(body).substr(at, pieceSize)));
    }
    EXPECT_TRUE(decoder.finish());
    return fields;
}

TEST(FormDecoder, DecodesFieldsWhereverThePiecesBreak) {
    const struct {
        const char* body;
        Fields fields;
    } cases[] = {
        {"view=private&task=sync", {{"view", "private"}, {"task", "sync"}}},
        {"q=Will+we+move%3F&e=a%40b.c", {{"q", "Will we move?"}, {"e", "a@b.c"}}},
        {"t=%E2%9C%A8", {{"t", "\xE2\x9C\xA8"}}},
        {"a=100%&b=%zz&c=%4", {{"a", "100%"}, {"b", "%zz"}, {"c", "%4"}}},
        {"a=1&&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
        {"s=%5B%5B%5D%5D", {{"s", "[[]]"}}},
    };
    for (const auto& form : cases) {
        // A piece size of 1000 hands each body over whole, while 1, 2 and 3 split escapes like
        // "%3F" across pieces.
        for (std::size_t pieceSize : {1u, 2u, 3u, 1000u}) {
            EXPECT_EQ(decode(form.body, pieceSize), form.fields)
                << form.body << " in pieces of " << pieceSize;
        }
    }
}

// With a limit of 3, exactly three fields are accepted, but five make take() refuse, and no more
// than three reach the map.
TEST(FormDecoder, StopsPastTheFieldLimit) {
    Fields fields;
    FormDecoder decoder(fields, 3);
    EXPECT_TRUE(decoder.take("a=1&b=2&c=3"));
    EXPECT_TRUE(decoder.finish());
    Fields more;
    FormDecoder over(more, 3);
    EXPECT_FALSE(over.take("a=1&b=2&c=3&d=4&e=5"));
    EXPECT_LE(more.size(), 3u);
}

} // namespace
