// The picture book's files: a PNG a browser reads, and the index page.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_book.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

uint32_t Be32(const std::string& s, std::size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// The chunks in order, their lengths within the file; the pixels stored
// as rows of RGB after a filter byte, in one stored deflate block.
TEST(PictureBook, WritesAPngOfThePixels) {
    const std::string path = testing::TempDir() + "picture.png";
    // 2 x 2: blue, green / red, white (blue, green, red, unused each)
    std::vector<uint8_t> bgrx = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0};
    ASSERT_TRUE(hostsim::WritePng(path, 2, 2, bgrx));
    const std::string png = ReadAll(path);
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(Be32(png, 16), 2u);
    EXPECT_EQ(Be32(png, 20), 2u);
    EXPECT_EQ(png[24], 8);  // bits
    EXPECT_EQ(png[25], 2);  // RGB
    const std::size_t idat = 8 + 25;
    EXPECT_EQ(png.substr(idat + 4, 4), "IDAT");
    const std::string z = png.substr(idat + 8, Be32(png, idat));
    // zlib header, a last stored block of 14 bytes, the rows, Adler-32.
    ASSERT_EQ(z.size(), 2u + 5 + 14 + 4);
    EXPECT_EQ(uint8_t(z[2]), 1);
    // filter, blue, green / filter, red, white
    EXPECT_EQ(z.substr(7, 14), std::string("\0" "\0\0\xFF" "\0\xFF\0" "\0" "\xFF\0\0" "\xFF\xFF\xFF", 14));
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    EXPECT_FALSE(hostsim::WritePng(path, 3, 3, bgrx));  // fewer pixels than it says
    std::remove(path.c_str());
}

TEST(PictureBook, TheIndexShowsEveryPictureWhereTheTranscriptNamesIt) {
    const std::string path = testing::TempDir() + "index.html";
    ASSERT_TRUE(hostsim::WritePictureIndex(path, "road", "[14:00:00] window\n  window:\n  picture: 001-window.png\n"
                                                          "[14:00:00] note <b>\n"));
    const std::string html = ReadAll(path);
    EXPECT_NE(html.find("<img src=\"001-window.png\""), std::string::npos);
    EXPECT_EQ(html.find("picture: 001"), std::string::npos);
    EXPECT_NE(html.find("note &lt;b&gt;"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace
