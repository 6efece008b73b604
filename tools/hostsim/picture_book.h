// The picture book of a run (--pictures DIR): a PNG of the plug-in's window
// at every `window` step and of every dialog when it opens and when it is
// answered, and DIR/index.html, the transcript with the pictures in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// Writes a picture of `width` x `height` pixels, rows from the top, each
// pixel 4 bytes blue, green, red, unused (as a 32-bit device-independent
// bitmap holds them), as a PNG file. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bgrx);

// The index page: the transcript (UTF-8) with every line "picture: NAME"
// shown as that picture. False when it cannot be written.
bool WritePictureIndex(const std::string& path, const std::string& title, const std::string& transcript);

}  // namespace hostsim
