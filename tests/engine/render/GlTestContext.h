#pragma once
// The GL context the render tests draw with: the process's shared
// offscreen context (Mesa's software renderer when headless).

#include "engine/platform/OffscreenContext.h"

#include <gtest/gtest.h>

#include <string>

#define REQUIRE_GL_CONTEXT()                                                                                 \
    do {                                                                                                     \
        std::string glError_;                                                                                \
        ASSERT_NE(eng::OffscreenContext::Shared(&glError_), nullptr) << glError_;                            \
    } while (false)
