/*
 * Checks the render components against a live Engine: world matrices through a parent chain, the
 * list of enabled renderers, the choice of sun and settings, and the height and normals of the
 * water. Each test builds its own Engine, adds components to objects in it, changes a transform,
 * flag or field, and asks again at once without running a frame. The answers must therefore follow
 * the present state rather than wait for an update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterSurface.h"

using namespace engine;

TEST(MeshRenderer, WorldMatrixFollowsTheTransformAndItsParents) {
    Engine e;
    auto& parent = e.createObject("P");
    auto& child = e.createObject("C", &parent);
    auto& m = child.addComponent<MeshRenderer>();
    child.transform().setLocalPosition({1, 0, 0});
    EXPECT_EQ(glm::vec3(m.worldMatrix()[3]), glm::vec3(1, 0, 0));
    parent.transform().setPosition({0, 5, 0});
    EXPECT_EQ(glm::vec3(m.worldMatrix()[3]), glm::vec3(1, 5, 0));
    parent.transform().setLocalScale({2, 2, 2});
    // The parent's scale acts on the child's offset but not on the parent's own position: x is 1 *
    // 2 = 2, while y stays 5.
    EXPECT_EQ(glm::vec3(m.worldMatrix()[3]), glm::vec3(2, 5, 0));
}

TEST(MeshRenderer, OnlyEnabledRenderersOnActiveObjectsAreListed) {
    Engine e;
    auto listed = [](MeshRenderer* m) {
        for (MeshRenderer* x : MeshRenderer::enabledRenderers())
            if (x == m) return true;
        return false;
    };
    auto& o = e.createObject("O");
    auto& m = o.addComponent<MeshRenderer>();
    EXPECT_TRUE(listed(&m));
    m.setEnabled(false);
    EXPECT_FALSE(listed(&m));
    m.setEnabled(true);
    o.setActive(false);
    EXPECT_FALSE(listed(&m));
    o.setActive(true);
    EXPECT_TRUE(listed(&m));
    e.destroyNow(o);
    // The component is gone by now, so m serves here for its address alone.
    EXPECT_FALSE(listed(&m));
}

TEST(Lighting, TheBrightestLightIsTheSunAndSettingsAreFound) {
    Engine e;
    EXPECT_EQ(Light::sun(e), nullptr);
    EXPECT_EQ(RenderSettings::active(e), nullptr);
    auto& dim = e.createObject("Dim").addComponent<Light>();
    auto& bright = e.createObject("Bright").addComponent<Light>();
    dim.intensity = 0.3f;
    bright.intensity = 1.5f;
    EXPECT_EQ(Light::sun(e), &bright);
    bright.setEnabled(false);
    EXPECT_EQ(Light::sun(e), &dim);
    auto& rs = e.createObject("Settings").addComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::active(e), &rs);
    // Under water the fog is thicker and blue-green.
    Atmosphere water = Atmosphere::underwater(), air = Atmosphere::daylight();
    EXPECT_GT(water.fogDensity, air.fogDensity);
    EXPECT_GT(water.fogColor.g, water.fogColor.r);
    EXPECT_GT(water.fogColor.b, water.fogColor.r);
}

TEST(WaterSurface, HeightFollowsTheWavesAroundItsLevel) {
    Engine e;
    auto& o = e.createObject("Sea");
    auto& w = o.addComponent<WaterSurface>();
    o.transform().setPosition({0, 2, 0});
    float bound = 0;
    // The amplitudes add up to the furthest the surface can move from its level, reached when the
    // waves peak together.
    for (const Wave& wave : w.waves()) bound += wave.amplitude;
    EXPECT_NEAR(bound, w.waveHeight, 1e-5f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
        float h = w.heightAt(static_cast<float>(i) * 0.7f, static_cast<float>(i % 13), 3.0);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    EXPECT_GE(lo, 2 - bound - 1e-4f);
    EXPECT_LE(hi, 2 + bound + 1e-4f);
    // Guards against a flat surface, which would pass both limits above.
    EXPECT_GT(hi - lo, bound * 0.5f);
    // The waves travel: the same place changes with time.
    EXPECT_NE(w.heightAt(3, 4, 1.0), w.heightAt(3, 4, 1.5));
    // The normal leans against the slope.
    float dx = (w.heightAt(3.01f, 4, 1.0) - w.heightAt(2.99f, 4, 1.0)) / 0.02f;
    glm::vec3 n = w.normalAt(3, 4, 1.0);
    EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
    EXPECT_NEAR(-n.x / n.y, dx, 1e-2f);

    w.waveHeight = 0;
    EXPECT_EQ(w.heightAt(3, 4, 1.0), 2.f);
    EXPECT_EQ(w.normalAt(3, 4, 1.0), glm::vec3(0, 1, 0));
    EXPECT_EQ(WaterSurface::find(e), &w);
}
