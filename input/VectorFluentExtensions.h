#pragma once
// Copies of 2D and 3D vectors with one component replaced or shifted, so
// a caller can write, say, a position with y set to a height in one
// expression. Every function takes its vector by value and returns a new
// one. (The 3D offsets are spelled WitOffset*.)

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace VectorFluentExtensions {

[[nodiscard]] inline glm::vec2 WithX(glm::vec2 v, float x) {
    return {x, v.y};
}
[[nodiscard]] inline glm::vec2 WithOffsetX(glm::vec2 v, float x) {
    return {v.x + x, v.y};
}
[[nodiscard]] inline glm::vec2 WithY(glm::vec2 v, float y) {
    return {v.x, y};
}
[[nodiscard]] inline glm::vec2 WithOffsetY(glm::vec2 v, float y) {
    return {v.x, v.y + y};
}

[[nodiscard]] inline glm::vec3 WithX(glm::vec3 v, float x) {
    return {x, v.y, v.z};
}
[[nodiscard]] inline glm::vec3 WitOffsetX(glm::vec3 v, float x) {
    return {v.x + x, v.y, v.z};
}
[[nodiscard]] inline glm::vec3 WithY(glm::vec3 v, float y) {
    return {v.x, y, v.z};
}
[[nodiscard]] inline glm::vec3 WitOffsetY(glm::vec3 v, float y) {
    return {v.x, v.y + y, v.z};
}
[[nodiscard]] inline glm::vec3 WithZ(glm::vec3 v, float z) {
    return {v.x, v.y, z};
}
[[nodiscard]] inline glm::vec3 WitOffsetZ(glm::vec3 v, float z) {
    return {v.x, v.y, v.z + z};
}

} // namespace VectorFluentExtensions
