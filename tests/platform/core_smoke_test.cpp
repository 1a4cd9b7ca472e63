/*
 * Builds an engine with nothing in it and runs one frame, passing if neither step crashes.
 */
#include <gtest/gtest.h>
#include "platform/core/Engine.h"
TEST(EngineSmoke, Constructs) { engine::Engine e; e.runFrame(1/60.f); }
