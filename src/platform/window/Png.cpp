/*
 * Checks the pixel buffer against the picture's size and hands it to stb_image_write, whose
 * implementation is compiled here.
 */
#include "platform/window/Png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace cp {

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, std::string& error) {
    // Multiplied as size_t so large sizes do not overflow int. A longer buffer passes, and its
    // tail is not written.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace cp
