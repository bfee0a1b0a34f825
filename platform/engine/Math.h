#pragma once

#include <cmath>

// A point or size in the scene; z only orders and is never rotated.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

// A point in a picture, in fractions of its width and height from the bottom-left corner.
struct Vec2 {
    float x = 0;
    float y = 0;

    friend bool operator==(Vec2 a, Vec2 b) = default;
};

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    friend bool operator==(Color a, Color b) = default;
};

// Interpolates a → b; exactly b at t = 1 (std::lerp's guarantee), so animations land on their targets.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}
