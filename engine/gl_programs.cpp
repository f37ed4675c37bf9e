#include "engine/gl_programs.h"

#include <GLES2/gl2.h>

#include "engine/log.h"

namespace engine {

namespace {

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_colour;
uniform vec4 u_projection;  // scale xy, offset zw: window pixels to clip space
varying vec2 v_texCoord;
varying lowp vec4 v_colour;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_texCoord = a_texCoord;
  v_colour = a_colour;
}
)";

// Texture and vertex colour are both premultiplied, so a plain product is
// right. The gain is 1 except for particle subsets that stand in for more.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_gain;
varying vec2 v_texCoord;
varying lowp vec4 v_colour;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord) * v_colour;
  // A subset stands in for `gain` sprites, each of which the framebuffer
  // would have rounded to its 8 bits on its own.
  if (u_gain != 1.0) c = floor(c * 255.0 + 0.5) * (u_gain / 255.0);
  gl_FragColor = c;
}
)";

// The common case: no gain.
const char* const kModulateFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying lowp vec4 v_colour;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_colour;
}
)";

// Quads whose vertex colours are all opaque white: the texture alone.
const char* const kTextureVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying vec2 v_texCoord;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_texCoord = a_texCoord;
}
)";
const char* const kTextureFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Many small squares of a whole texture (particles): one point each instead
// of two triangles, a quarter of the vertices. The size is in frame pixels.
const char* const kPointVertexShader = R"(
attribute vec2 a_position;
attribute float a_size;
attribute vec4 a_colour;
uniform vec4 u_projection;
varying lowp vec4 v_colour;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  gl_PointSize = a_size;
  v_colour = a_colour;
}
)";
const char* const kPointFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_colour;
void main() {
  gl_FragColor = texture2D(u_texture, gl_PointCoord) * v_colour;
}
)";

const char* const kSubsetVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_sprite;
attribute vec4 a_colour;
uniform vec4 u_projection;
varying vec4 v_sprite;
varying lowp vec4 v_colour;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_sprite = a_sprite;
  v_colour = a_colour;
}
)";

// v_sprite: the sprite's middle in frame pixels, and its texture coordinates
// per frame pixel; the same at every vertex of a quad, so every pixel gets
// the very values. u_shift: how far its part of the target lies from where
// the frame has it (whole pixels).
const char* const kSubsetFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform float u_gain;
uniform vec2 u_shift;
varying vec4 v_sprite;
varying lowp vec4 v_colour;
void main() {
  vec2 uv = (gl_FragCoord.xy - u_shift - v_sprite.xy) * v_sprite.zw + 0.5;
  vec4 c = texture2D(u_texture, uv) * v_colour;
  // Each sprite stands in for `gain`, each of which the framebuffer would
  // have rounded to its 8 bits on its own.
  gl_FragColor = floor(c * 255.0 + 0.5) * (u_gain / 255.0);
}
)";

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
  log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
  return log;
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, &log[0]);
  log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
  return log;
}

GLuint compile(GLenum type, const char* source, std::string* log) {
  GLuint shader = glCreateShader(type);
  if (!shader) {
    *log = "no shader object";
    return 0;
  }
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *log = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
           " shader does not compile: " + shaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Whether a fragment shader can tell frame pixels apart across a large
// frame: gl_FragCoord minus a sprite's middle needs a float's precision.
bool hasPreciseFragments() {
  GLint range[2] = {0, 0};
  GLint precision = 0;
  glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
  return precision >= 20;
}

}  // namespace

unsigned GLPrograms::link(const char* vertexSource, const char* fragmentSource, std::string* log) {
  std::string ignored;
  if (!log) log = &ignored;
  log->clear();
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, log) : 0;
  GLuint program = (vs && fs) ? glCreateProgram() : 0;
  if (program) {
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Names a program does not use are ignored.
    glBindAttribLocation(program, GLAttribs::kPosition, "a_position");
    glBindAttribLocation(program, GLAttribs::kTexCoord, "a_texCoord");
    glBindAttribLocation(program, GLAttribs::kSize, "a_size");
    glBindAttribLocation(program, GLAttribs::kSprite, "a_sprite");
    glBindAttribLocation(program, GLAttribs::kColour, "a_colour");
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      *log = "program does not link: " + programLog(program);
      glDeleteProgram(program);
      program = 0;
    }
  }
  // The program keeps what it needs; the shader objects can go.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

GLProgram GLPrograms::make(const char* vertexSource, const char* fragmentSource, const char* what) {
  GLProgram p;
  std::string log;
  p.id = link(vertexSource, fragmentSource, &log);
  if (!p.id) {
    logError("GLRenderer: the %s shader does not build: %s", what, log.c_str());
    failure_ = log;
    return p;
  }
  p.projection = glGetUniformLocation(p.id, "u_projection");
  p.sampler = glGetUniformLocation(p.id, "u_texture");
  p.gain = glGetUniformLocation(p.id, "u_gain");
  p.shift = glGetUniformLocation(p.id, "u_shift");
  return p;
}

bool GLPrograms::build() {
  failure_.clear();
  general = make(kVertexShader, kFragmentShader, "general");
  if (!general.id) return false;
  modulate = make(kVertexShader, kModulateFragmentShader, "modulate");
  textureOnly = make(kTextureVertexShader, kTextureFragmentShader, "texture");
  point = make(kPointVertexShader, kPointFragmentShader, "point");
  // Without them everything goes through the general program.
  if (!hasLean()) logError("GLRenderer: a lean shader does not build; drawing without it");
  subset = GLProgram();
  if (hasPreciseFragments()) {
    subset = make(kSubsetVertexShader, kSubsetFragmentShader, "subset");
    if (!subset.id) {
      logError("GLRenderer: the subset shader does not build; subsets are drawn the general way");
    }
  }
  return true;
}

void GLPrograms::forget() {
  general = modulate = textureOnly = point = subset = GLProgram();
}

void GLPrograms::destroy() {
  for (const GLProgram* p : {&general, &modulate, &textureOnly, &point, &subset}) {
    if (p->id) glDeleteProgram(p->id);
  }
  forget();
}

}  // namespace engine
