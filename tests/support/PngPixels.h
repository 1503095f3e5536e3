#pragma once

#include <filesystem>

#include "engine/render/Renderer.h"

namespace kwtest {

// The pixels of a PNG file (any PNG the renderer reads), for tests that check chosen pixels of
// a screenshot. Fails the test and returns an empty buffer when the file cannot be read.
engine::Renderer::PixelBuffer ReadPng(const std::filesystem::path& _path);

}  // namespace kwtest
