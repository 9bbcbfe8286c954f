#pragma once
// The one shader pair of the OpenGL ES renderer. Internal to the GLES backend.
//
// Quads arrive in design points with straight-alpha tints; pictures are uploaded
// premultiplied, so filtering never darkens edges and one blend function serves every quad.
// Each vertex also carries its frame's texel-centre bounds (reads stay inside the atlas frame)
// and whether to sample the nearest texel (pictures whose texels cover whole pixels), which is
// what the software renderer does, so both draw the same pixels.

namespace pollen {
namespace gles {

constexpr const char* QUAD_VERTEX_SHADER = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_bounds;
attribute float a_nearest;
uniform vec4 u_transform;
varying vec2 v_texCoord;
varying vec4 v_color;
varying vec4 v_bounds;
varying float v_nearest;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_bounds = a_bounds;
    v_nearest = a_nearest;
}
)";

constexpr const char* QUAD_FRAGMENT_SHADER = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 u_textureSize;
varying vec2 v_texCoord;
varying vec4 v_color;
varying vec4 v_bounds;
varying float v_nearest;
void main() {
    vec2 uv = v_texCoord;
    if (v_nearest > 0.5) uv = (floor(uv * u_textureSize) + 0.5) / u_textureSize;
    uv = clamp(uv, v_bounds.xy, v_bounds.zw);
    gl_FragColor = texture2D(u_texture, uv) * v_color;
}
)";

}  // namespace gles
}  // namespace pollen
