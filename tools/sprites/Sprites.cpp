/*
 * Builds each sprite in memory by filling shapes over one another on a fresh raster, then returns
 * the pictures paired with their relative output paths; saving is left to the caller. Within a
 * picture the fills run from back to front: shadow or glow, outline, face, highlight. The two hand
 * pictures share one set of shapes and one fixed fingertip, and the reported hot spot is computed
 * from that same point, so moving the fingertip constant changes all three together.
 */
#include "tools/sprites/Sprites.h"

#include "engine/raster/Shapes.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace sprites {

namespace {

using namespace eng::raster;

const Rgba Ink = Hex(0x1c2240); // outlines
const Rgba Shadow = Hex(0x000000, 0.32f);
const Rgba HandTop = Hex(0xffffff);
const Rgba HandBottom = Hex(0xe3e8f4);
const Rgba Cuff = Hex(0x2f8cff);
const Rgba CuffDark = Hex(0x1f63c8);

// Both hand pictures use this size and HandHotSpot divides by it, so the fractions stay right if
// it changes.
constexpr int HandWidth = 200;
constexpr int HandHeight = 232;
// The fingertip, where the hand touches.
constexpr glm::vec2 FingerTip{78.0f, 44.0f};

struct HandParts {
    Shape cuff, index, palm, middle, ring, pinky, thumb;
};

// `lift` moves everything but the tip up: a pressed finger looks shorter.
HandParts MakeHand(float lift) {
    // The capsule's end lies one radius below the fingertip: 44 + 17 = 61, so its rounded top
    // touches y = 44.
    const float tipY = FingerTip.y + 17.0f;
    // y runs down, so subtracting lift moves a point up. With a lift of 16 the finger's base goes
    // from y = 129 to 113 while its tip end stays at 61, shortening that span from 68 to 52
    // pixels.
    auto at = [lift](float x, float y) { return glm::vec2(x, y - lift); };
    HandParts h;
    h.index = Capsule({FingerTip.x, tipY}, at(78, 129), 17);
    h.palm = RoundedBox(at(100, 153), {40, 34}, 22);
    h.middle = Capsule(at(100, 123), at(104, 137), 15);
    h.ring = Capsule(at(124, 127), at(126, 139), 14);
    h.pinky = Capsule(at(144, 135), at(145, 145), 12);
    h.thumb = Capsule(at(66, 159), at(46, 137), 13);
    h.cuff = RoundedBox(at(104, 197), {36, 12}, 8);
    return h;
}

void DrawHand(Raster& r, const HandParts& h) {
    // The shadow and the thick outline are drawn from the union, so they follow the silhouette of
    // the whole hand and not the separate parts.
    const Shape whole = Union({h.cuff, h.index, h.palm, h.middle, h.ring, h.pinky, h.thumb});
    r.Fill(Offset(whole, {5, 7}), Shadow, 10.0f);
    r.Fill(Grow(whole, 6.0f), Ink);
    // The gradient is placed in picture coordinates, so the shading runs on from one part to the
    // next instead of restarting in each.
    const Paint skin = VerticalGradient(HandTop, HandBottom, 40.0f, 200.0f);
    // Back to front; each part's thin line shows where it overlaps the last.
    r.Fill(Grow(h.cuff, 2.5f), Ink);
    r.Fill(h.cuff, VerticalGradient(Cuff, CuffDark, 180.0f, 210.0f));
    // The order matters: the palm covers the base of the index finger, and the thumb comes last,
    // over the palm. Growing by 2.5 keeps these lines within the 6 pixel outer outline.
    for (const Shape* part : {&h.index, &h.palm, &h.middle, &h.ring, &h.pinky, &h.thumb}) {
        r.Fill(Grow(*part, 2.5f), Ink);
        r.Fill(*part, skin);
    }
    // A soft shine along the finger.
    r.Fill(Capsule({FingerTip.x - 7, FingerTip.y + 12}, {FingerTip.x - 7, FingerTip.y + 30}, 3.5f),
           Hex(0xffffff, 0.9f));
}

Raster HandNormal() {
    Raster r(HandWidth, HandHeight);
    DrawHand(r, MakeHand(0.0f));
    return r;
}

Raster HandTapped() {
    Raster r(HandWidth, HandHeight);
    // Three short strokes spring from the touch.
    for (float degrees : {-55.0f, 0.0f, 55.0f}) {
        const float a = glm::radians(degrees);
        // Zero degrees points straight up because y runs down; positive angles lean right. The
        // middle stroke therefore runs from y = 44 - 26 = 18 to y = 44 - 38 = 6.
        const glm::vec2 dir{std::sin(a), -std::cos(a)};
        const Shape stroke = Capsule(FingerTip + dir * 26.0f, FingerTip + dir * 38.0f, 4.0f);
        r.Fill(Grow(stroke, 3.0f), Ink);
        r.Fill(stroke, Hex(0xffe14d));
    }
    // Drawn after the strokes, so the hand and its shadow lie over them where they meet.
    DrawHand(r, MakeHand(16.0f));
    return r;
}

Raster CenterCircle() {
    Raster r(64, 64);
    r.Fill(Circle({32, 32}, 30), Hex(0xffffff));
    return r;
}

Raster Star() {
    Raster r(256, 256);
    // The qualifier is needed: inside this namespace a plain Star finds the sprite function of
    // that name first.
    const Shape star = eng::raster::Star({128, 136}, 116, 52, 5, 14);
    r.Fill(Offset(star, {0, 8}), Hex(0x7a2e00, 0.35f), 8.0f);
    r.Fill(Grow(star, 10.0f), Hex(0xb8480a));
    r.Fill(star, VerticalGradient(Hex(0xfff27a), Hex(0xffa800), 30.0f, 230.0f));
    // A lighter inner star and a glint give it volume.
    r.Fill(eng::raster::Star({128, 130}, 70, 32, 5, 10), Hex(0xffffff, 0.22f), 6.0f);
    r.Fill(Capsule({86, 96}, {104, 78}, 8), Hex(0xffffff, 0.85f));
    return r;
}

// A star not earned: the same shape as a hollow, dim slot.
Raster StarSlot() {
    Raster r(256, 256);
    // These numbers must match those in Star, or an earned star will not line up with its slot.
    const Shape star = eng::raster::Star({128, 136}, 116, 52, 5, 14);
    r.Fill(Grow(star, 10.0f), Hex(0x2b2f4d, 0.85f));
    r.Fill(star, VerticalGradient(Hex(0x6a7096, 0.9f), Hex(0x4a4f72, 0.9f), 30.0f, 230.0f));
    // Filled after the face, unlike the shadow in Star, so it darkens the slot's inside and leaves
    // a lighter band along its upper edges.
    r.Fill(Offset(star, {0, 8}), Hex(0x22263f, 0.35f), 10.0f);
    return r;
}

Raster Rays() {
    Raster r(512, 512);
    const glm::vec2 c{256, 256};
    constexpr int count = 14;
    std::vector<Shape> wedges;
    for (int i = 0; i < count; ++i) {
        const float a0 = glm::two_pi<float>() * (static_cast<float>(i) + 0.0f) / count;
        // Each wedge fills 45% of its share of the circle: 360 / 14 is about 25.7 degrees, of
        // which about 11.6 are ray and the rest is gap.
        const float a1 = glm::two_pi<float>() * (static_cast<float>(i) + 0.45f) / count;
        // Reaches past the corners, which are about 362 pixels from the centre, so the wedges'
        // straight outer ends stay out of the picture.
        const float far = 400.0f;
        wedges.push_back(Polygon({c, c + far * glm::vec2(std::cos(a0), std::sin(a0)),
                                  c + far * glm::vec2(std::cos(a1), std::sin(a1))}));
    }
    const Paint fade = [c](glm::vec2 p) {
        const float t = std::clamp(glm::length(p - c) / 256.0f, 0.0f, 1.0f);
        // Opacity falls to 0 at 256 pixels, the distance to the nearest edges, so the rays are not
        // cut off there. Halfway out, at 128, it is 0.5 to the power 1.4, about 0.38.
        return Rgba(1.0f, 1.0f, 1.0f, std::pow(1.0f - t, 1.4f));
    };
    r.Fill(Union(std::move(wedges)), fade, 2.0f);
    // A softness wider than the radius turns the disc into a glow over the point where the wedges
    // meet.
    r.Fill(Circle(c, 60), Hex(0xffffff, 0.8f), 90.0f);
    return r;
}

Raster Confetti() {
    Raster r(32, 20);
    r.Fill(RoundedBox({16, 10}, {14, 8}, 3), Hex(0xffffff));
    return r;
}

Raster Sparkle() {
    Raster r(96, 96);
    r.Fill(Circle({48, 48}, 10), Hex(0xffffff, 0.55f), 28.0f);
    r.Fill(eng::raster::Star({48, 48}, 46, 8, 4, 2), Hex(0xffffff));
    return r;
}

Raster Vignette() {
    Raster r(256, 256);
    const glm::vec2 c{128, 128};
    const Paint dark = [c](glm::vec2 p) {
        // 181 is about the distance from the centre to a corner (128 times the square root of 2),
        // so t reaches 1 only there.
        const float t = std::clamp(glm::length(p - c) / 181.0f, 0.0f, 1.0f);
        // Smoothstep, flat at both ends. At the middle of an edge t is about 0.71 and s about
        // 0.79, giving an alpha of about 0.84.
        const float s = t * t * (3.0f - 2.0f * t);
        return Rgba(Hex(0x0e0b26).r, Hex(0x0e0b26).g, Hex(0x0e0b26).b, glm::mix(0.5f, 0.93f, s));
    };
    // A constant, far negative distance counts as deep inside everywhere, so the paint reaches the
    // whole picture.
    r.Fill([](glm::vec2) { return -1000.0f; }, dark);
    return r;
}

Raster Pill() {
    Raster r(640, 160);
    // The corner radius equals the half height, which makes the ends semicircles. The gradient
    // spans the shape exactly, from 80 - 76 = 4 to 80 + 76 = 156.
    r.Fill(RoundedBox({320, 80}, {316, 76}, 76), VerticalGradient(Hex(0xffffff), Hex(0xd9dcea), 4, 156));
    return r;
}

Raster Panel() {
    Raster r(512, 320);
    // A raised face over a darker lip, as a chunky button.
    r.Fill(RoundedBox({256, 172}, {248, 140}, 56), Hex(0xb9bccb));
    // The face sits 16 pixels higher than the lip, ending at y = 296 against 312, so a 16 pixel
    // strip of the lip shows below it.
    r.Fill(RoundedBox({256, 156}, {248, 140}, 56), VerticalGradient(Hex(0xffffff), Hex(0xe6e8f2), 16, 296));
    return r;
}

// A white ring with a soft glow, the burst of the pop where a bone is eaten.
Raster PopRing() {
    Raster r(128, 128);
    r.Fill(Ring({64, 64}, 50, 6), Hex(0xffffff, 0.5f), 8.0f);
    r.Fill(Ring({64, 64}, 50, 5), Hex(0xffffff));
    return r;
}

// A loudspeaker on a round button, with sound waves (on) or a cross (off).
Raster Speaker(bool on) {
    Raster r(160, 160);
    const Shape button = Circle({80, 80}, 74);
    r.Fill(Offset(button, {0, 5}), Hex(0x1c2240, 0.45f), 4.0f);
    r.Fill(button, Hex(on ? 0x4a3cc4 : 0x6b6f86));
    r.Fill(Ring({80, 80}, 71, 3), Hex(0xffffff, 0.35f));
    const Shape speaker =
        Union({RoundedBox({52, 80}, {12, 16}, 3), Polygon({{50, 66}, {82, 40}, {82, 120}, {50, 94}})});
    r.Fill(speaker, Hex(0xffffff));
    if (on) {
        // Two arcs of about 100 degrees to the right of the cone.
        const Shape wedge = Polygon({{80, 80}, {160, 10}, {160, 150}});
        // The intersection keeps only the parts of the two rings that lie inside the wedge,
        // turning full circles into arcs.
        r.Fill(Intersect(Union({Ring({80, 80}, 22, 4.5f), Ring({80, 80}, 40, 4.5f)}), wedge), Hex(0xffffff));
    } else {
        // The two strokes cross at (112, 80), level with the button's centre.
        r.Fill(Union({Capsule({96, 62}, {128, 98}, 6), Capsule({96, 98}, {128, 62}, 6)}), Hex(0xff5d6e));
    }
    return r;
}

} // namespace

// The contact sheet lays the pictures out from left to right in this order.
std::vector<SpriteFile> DrawAllSprites() {
    std::vector<SpriteFile> files;
    files.push_back({"CenterCircle.png", CenterCircle()});
    files.push_back({"Sprites/Cursor/HandNormal.png", HandNormal()});
    files.push_back({"Sprites/Cursor/HandTapped.png", HandTapped()});
    files.push_back({"Sprites/UI/Star.png", Star()});
    files.push_back({"Sprites/UI/StarSlot.png", StarSlot()});
    files.push_back({"Sprites/UI/Rays.png", Rays()});
    files.push_back({"Sprites/UI/Confetti.png", Confetti()});
    files.push_back({"Sprites/UI/Sparkle.png", Sparkle()});
    files.push_back({"Sprites/UI/Vignette.png", Vignette()});
    files.push_back({"Sprites/UI/Pill.png", Pill()});
    files.push_back({"Sprites/UI/Panel.png", Panel()});
    files.push_back({"Sprites/UI/PopRing.png", PopRing()});
    files.push_back({"Sprites/UI/SoundOn.png", Speaker(true)});
    files.push_back({"Sprites/UI/SoundOff.png", Speaker(false)});
    return files;
}

glm::vec2 HandHotSpot() {
    // x is 78 / 200 = 0.39. y is flipped to count from the bottom, and the 4 extra pixels put the
    // point just inside the finger: 1 - 48 / 232 is about 0.793.
    return {FingerTip.x / static_cast<float>(HandWidth),
            1.0f - (FingerTip.y + 4.0f) / static_cast<float>(HandHeight)};
}

} // namespace sprites
