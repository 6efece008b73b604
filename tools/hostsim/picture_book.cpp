/*
 * Turns a run's window and dialog pictures into PNG files and writes the index page that places
 * them within the transcript. WritePng converts a BGRX pixel buffer into RGB rows and wraps them
 * in zlib with stored, uncompressed deflate blocks. Chunk frames each PNG chunk, using Put32 for
 * its big-endian fields and Crc32 for its checksum. WritePictureIndex escapes the transcript as
 * HTML and turns each "picture:" line into an image. Both writers build the whole file in memory
 * and write it with one fwrite, so the result is false on an open failure or a short write.
 */
#include "picture_book.h"

#include <array>
#include <cstdio>
#include <memory>

namespace hostsim {

namespace {

// Lets unique_ptr close the FILE when the writer returns, on success and on failure alike.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The table-driven CRC-32 that PNG chunks carry. The table is built once, on first use. A nonzero
// crc argument continues an earlier checksum, because it is inverted back on entry.
uint32_t Crc32(const uint8_t* data, std::size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Appends v most significant byte first, as PNG and zlib expect, so 0x01020304 becomes 01 02 03
// 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The checksum covers the four type letters and the data but not the length, which is why the type
// and data are joined in one buffer first.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bgrx) {
    // Rejects empty sizes and a buffer shorter than width*height*4 bytes; a longer buffer is
    // accepted and its surplus is ignored.
    if (width <= 0 || height <= 0 || bgrx.size() < std::size_t(width) * std::size_t(height) * 4) return false;
    // The rows as RGB, each after its filter byte (none).
    std::vector<uint8_t> raw;
    // Each row holds one filter byte plus three bytes per pixel, so a 10-pixel-wide picture has
    // rows of 31 bytes.
    raw.reserve(std::size_t(height) * (std::size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t* row = bgrx.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            // Reorders blue, green, red into red, green, blue and drops the fourth byte.
            raw.push_back(row[x * 4 + 2]);
            raw.push_back(row[x * 4 + 1]);
            raw.push_back(row[x * 4 + 0]);
        }
    }
    // zlib with stored (uncompressed) deflate blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 of the uncompressed data, which zlib places after the deflate blocks.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, so 70000 bytes of rows take two blocks: 65535
    // bytes, then a final block of 4465 bytes with its first byte set to 1.
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        // Each block carries its length followed by that length's ones' complement, both least
        // significant byte first.
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (last) break;
    }
    Put32(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    // The file is opened only after the whole image is built, so a bad size never leaves an empty
    // file behind.
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    return f && std::fwrite(png.data(), 1, png.size(), f.get()) == png.size();
}

bool WritePictureIndex(const std::string& path, const std::string& title, const std::string& transcript) {
    // Escapes the characters that would otherwise end a tag or an attribute, so transcript text
    // and picture names appear literally.
    auto escape = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            switch (c) {
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '&': out += "&amp;"; break;
                case '"': out += "&quot;"; break;
                default: out += c;
            }
        }
        return out;
    };
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escape(title) +
                       "</title>\n<style>body{font-family:sans-serif}pre{margin:0}img{display:block;margin:6px 0 12px "
                       "24px;border:1px solid #888}</style></head><body>\n<h1>" +
                       escape(title) + "</h1>\n<pre>";
    std::size_t start = 0;
    // Splits the transcript at '\n'. A final newline adds no empty line, while a blank line in the
    // middle becomes an empty line of the page.
    while (start < transcript.size()) {
        std::size_t nl = transcript.find('\n', start);
        if (nl == std::string::npos) nl = transcript.size();
        std::string line = transcript.substr(start, nl - start);
        start = nl + 1;
        std::size_t at = line.find("picture: ");
        // The marker counts only when nothing but spaces comes before it, so "  picture: a.png"
        // becomes an image and "see picture: a.png" stays text.
        if (at != std::string::npos && line.find_first_not_of(' ') == at) {
            std::string name = line.substr(at + 9);
            // The pre block is closed around each image and reopened after it, so the picture sits
            // between text lines.
            html += "</pre>\n<img src=\"" + escape(name) + "\" alt=\"" + escape(name) + "\">\n<pre>";
            continue;
        }
        html += escape(line) + "\n";
    }
    html += "</pre>\n</body></html>\n";
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    return f && std::fwrite(html.data(), 1, html.size(), f.get()) == html.size();
}

}  // namespace hostsim
