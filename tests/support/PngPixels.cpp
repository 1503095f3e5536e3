/*
 * Turns a PNG file into pixels by decoding it as a texture, drawing that onto an offscreen
 * renderer of the same size and reading the renderer back.
 */
#include "support/PngPixels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kwtest {

engine::Renderer::PixelBuffer ReadPng(const std::filesystem::path& _path) {
    std::ifstream file(_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Catches a file that did not open; an empty one passes here and is left to the decode below.
    if (!file) {
        ADD_FAILURE() << "cannot read " << _path;
        return {};
    }
    // The size comes from a first decode; the copy is drawn unblended so alpha stays as saved.
    auto probe = engine::Renderer::CreateOffscreen(1, 1);
    auto sized = probe ? probe->CreateTextureFromPng(bytes.str(), "probe") : nullptr;
    if (!sized) {
        ADD_FAILURE() << _path << " is not a readable PNG";
        return {};
    }
    auto renderer = engine::Renderer::CreateOffscreen(sized->Width(), sized->Height());
    // Made again through the renderer that draws it, since the first texture belongs to the probe
    // and gives only the size.
    auto texture = renderer->CreateTextureFromPng(bytes.str(), "png");
    engine::Renderer::Quad quad;
    quad.width = static_cast<float>(texture->Width());
    quad.height = static_cast<float>(texture->Height());
    quad.blend = engine::Renderer::BlendMode::NONE;
    renderer->DrawTexture(*texture, quad);
    return renderer->ReadPixels();
}

}  // namespace kwtest
