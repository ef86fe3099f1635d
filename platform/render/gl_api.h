/*
 * Gives the renderer its OpenGL calls as function pointers in engine::gl, written as gl::Finish()
 * and the like. Two macro lists name the entry points, and both this header and its source expand
 * them, so declaration, definition, loading and forgetting cannot drift apart. The pointers are
 * shared by the whole program: load() fills them for the context that is current, and unload()
 * sets them back to null. No call may go through them before load() has succeeded or after
 * unload(), except behind a null test.
 */
#pragma once
// OpenGL 3.3 core entry points, loaded through the window system's own loader so
// that the same build runs on GLX (a window under X) and EGL (SDL's offscreen driver).
#include <GL/glcorearb.h>

#include <string>

namespace engine::gl {

// Each row pairs a pointer type from the GL header with the function's name without its "gl"
// prefix; X is a macro that the user of the list supplies. X(PFNGLFINISHPROC, Finish) thus becomes
// a declaration, a definition, a lookup of "glFinish" or a reset to null. A new call needs just
// one row here. The type must match the function, since the loader's result is cast without a
// check. Rows in this list are required: a single one the driver lacks makes load() fail. Every
// row but the last ends in a backslash, which keeps the macro going.
#define MS_GL_FUNCTIONS(X)                                                          \
  X(PFNGLGETSTRINGPROC, GetString)                                                  \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                              \
  X(PFNGLFINISHPROC, Finish)                                                        \
  X(PFNGLVIEWPORTPROC, Viewport)                                                    \
  X(PFNGLCLEARPROC, Clear)                                                          \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                                \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                                                \
  X(PFNGLENABLEPROC, Enable)                                                        \
  X(PFNGLDISABLEPROC, Disable)                                                      \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                  \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                                  \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                  \
  X(PFNGLCULLFACEPROC, CullFace)                                                    \
  X(PFNGLFRONTFACEPROC, FrontFace)                                                  \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                              \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                                \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                              \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                        \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                              \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                          \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                          \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                          \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                        \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                                \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                          \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                                \
  X(PFNGLBUFFERDATAPROC, BufferData)                                                \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                      \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                      \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                      \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                              \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                            \
  X(PFNGLCREATESHADERPROC, CreateShader)                                            \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                            \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                          \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                              \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                    \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                            \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                          \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                            \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                              \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                            \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                  \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                          \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                                \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                                  \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                                  \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                                  \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                                  \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                    \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                    \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                      \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                      \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                            \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                        \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// Entry points a 3.3 context may lack; null where the driver has none.
#define MS_GL_OPTIONAL_FUNCTIONS(X)                                                 \
  X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri)                                  \
  X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary)                                    \
  X(PFNGLPROGRAMBINARYPROC, ProgramBinary)

// The extern matters: this header is included by several sources, and without it each would define
// its own pointers and the link would fail on duplicates. The storage itself is in gl_api.cpp. The
// helper macro is undefined again right after use, while the two lists stay defined because that
// source expands them for its own steps. Callers must test an optional pointer before calling it,
// as a successful load() says nothing about those. A destructor that may run after unload() has to
// test as well, the way GlProgram's does with DeleteProgram.
#define MS_GL_DECLARE(type, name) extern type name;
MS_GL_FUNCTIONS(MS_GL_DECLARE)
MS_GL_OPTIONAL_FUNCTIONS(MS_GL_DECLARE)
#undef MS_GL_DECLARE

using ProcLoader = void* (*)(const char* name);

// Loads every entry point for the current context. False with the first missing
// name in `error`; the renderer must not be used then.
bool load(ProcLoader loader, std::string& error);
// Forgets the entry points when their context goes: GL objects released later
// went with the context, and their owners must not call into an unloaded driver.
void unload();

}  // namespace engine::gl
