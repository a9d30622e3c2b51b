// SPDX-License-Identifier: MIT
// Forms on SDL windows.
#include "platform/form.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/internal.h"

namespace {

constexpr const char* FormDataKey = "glshapes.form";

SDL_Window* MakeWindow(const char* Title, int X, int Y, int W, int H, Uint32 Flags) {
  return SDL_CreateWindow(Title, X, Y, std::max(W, 1), std::max(H, 1), Flags);
}

}  // namespace

void PresentErased(NativeWindow& Native) {
  // A Wayland compositor maps a window only once it has a picture, and the
  // window cannot become active before it is mapped: the erase the form
  // gets before its first paint is presented. In black: the GL surface
  // covers the whole client area, and black is what every frame starts on.
  if (Native.DC.PixelFormat == 0 || SDL_GL_GetCurrentWindow() != Native.Window || SDL_GL_GetCurrentContext() == nullptr)
    return;
  GLfloat Saved[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, Saved);
  GLboolean Mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, Mask);
  const GLboolean Scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(Native.Window);
  glClearColor(Saved[0], Saved[1], Saved[2], Saved[3]);
  glColorMask(Mask[0], Mask[1], Mask[2], Mask[3]);
  if (Scissor) glEnable(GL_SCISSOR_TEST);
}

bool RecreateNativeWindow(NativeWindow& Native, Uint32 Flags) {
  int X = 0, Y = 0, W = 0, H = 0;
  SDL_GetWindowPosition(Native.Window, &X, &Y);
  SDL_GetWindowSize(Native.Window, &W, &H);
  SDL_Window* Replacement = MakeWindow(SDL_GetWindowTitle(Native.Window), X, Y, W, H, Flags);
  if (Replacement == nullptr) return false;
  SDL_DestroyWindow(Native.Window);
  Native.Window = Replacement;
  Native.Flags = Flags;
  SDL_SetWindowData(Replacement, FormDataKey, Native.Form);
  return true;
}

TForm* FormOfWindowID(Uint32 WindowID) {
  SDL_Window* Window = SDL_GetWindowFromID(WindowID);
  return Window != nullptr ? static_cast<TForm*>(SDL_GetWindowData(Window, FormDataKey)) : nullptr;
}

TForm::TForm(TComponent* Owner, const FormProperties& Properties)
    : TComponent(Owner), Native_(new NativeWindow), Properties_(Properties) {
  Native_->Form = this;
  Native_->DC.Window = Native_;
  Native_->Flags = SDL_WINDOW_HIDDEN | (Properties.Sizeable ? SDL_WINDOW_RESIZABLE : 0);
  Native_->Window = MakeWindow(Properties.Caption.c_str(), Properties.Left, Properties.Top, Properties.Width,
                               Properties.Height, Native_->Flags);
  if (Native_->Window == nullptr) {
    const std::string Why = SDL_GetError();
    delete Native_;
    throw std::runtime_error("cannot create a window: " + Why);
  }
  SDL_SetWindowData(Native_->Window, FormDataKey, this);
}

TForm::~TForm() {
  // OnDestroy has run already (FormNotices::Destroy, before the delete):
  // by now the derived form whose methods handle it is gone.
  SDL_DestroyWindow(Native_->Window);
  if (Native_->DC.HoldsGLLibrary) SDL_GL_UnloadLibrary();
  delete Native_;
}

// The size the last resize notice told; before the first, the window's.
int TForm::ClientWidth() const {
  if (NotifiedWidth_ >= 0) return NotifiedWidth_;
  int W = 0;
  SDL_GetWindowSize(Native_->Window, &W, nullptr);
  return W;
}

int TForm::ClientHeight() const {
  if (NotifiedHeight_ >= 0) return NotifiedHeight_;
  int H = 0;
  SDL_GetWindowSize(Native_->Window, nullptr, &H);
  return H;
}

bool TForm::Active() const { return Stage_ == Stage::Created && Visible_ && Focused_ && !Minimized_; }

void TForm::Close() { CloseRequested_ = true; }

void FormNotices::Created(TForm& Form) {
  if (Form.Stage_ != TForm::Stage::Constructed) return;
  Form.Stage_ = TForm::Stage::Created;
  if (Form.OnCreate) CallGuarded([&] { Form.OnCreate(&Form); });
}

// The client area that the stored outer size leaves under a classic frame
// of 4-pixel borders and a 19-pixel caption (648 x 507 gives 640 x 480): a
// Wayland compositor tells no frame to take off, and draws none itself.
constexpr int ClassicBorder = 4, ClassicCaption = 19;

void FormNotices::Show(TForm& Form) {
  SDL_Window* Window = Form.Native_->Window;
  const char* Driver = SDL_GetCurrentVideoDriver();
  if (Driver != nullptr && std::strcmp(Driver, "wayland") == 0 && !Form.FrameFitted_) {
    const FormProperties& P = Form.Properties_;
    SDL_SetWindowSize(Window, std::max(P.Width - 2 * ClassicBorder, 1),
                      std::max(P.Height - 2 * ClassicBorder - ClassicCaption, 1));
    Form.FrameFitted_ = true;  // and the compositor places it
  }
  SDL_ShowWindow(Window);
  Form.Visible_ = true;
  Form.Minimized_ = false;
  PresentErased(*Form.Native_);
  SDL_GetWindowSize(Window, &Form.ShownWidth_, &Form.ShownHeight_);
  FitFrame(Form);
  // SDL sends no size notice for the first showing; the window system the
  // form was written for does, and the first paint follows it.
  int W = 0, H = 0;
  SDL_GetWindowSize(Window, &W, &H);
  Resized(Form, W, H);
  Paint(Form);
}

void FormNotices::FitFrame(TForm& Form) {
  if (Form.FrameFitted_ || !Form.Visible_) return;
  // The stored geometry is the outer frame: once the window manager tells
  // its frame (_NET_FRAME_EXTENTS, which may come after the window maps),
  // the client area is what remains. With no frame it is the whole size.
  SDL_Window* Window = Form.Native_->Window;
  // Once someone else has resized the window (the user, with no window
  // manager yet to tell its frame), the size is theirs: a window manager
  // that comes later must not snap it back.
  int W = 0, H = 0;
  SDL_GetWindowSize(Window, &W, &H);
  if (W != Form.ShownWidth_ || H != Form.ShownHeight_) {
    Form.FrameFitted_ = true;
    return;
  }
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
  if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) != 0 || (Top | Left | Bottom | Right) == 0)
    return;
  Form.FrameFitted_ = true;
  const FormProperties& P = Form.Properties_;
  SDL_SetWindowSize(Window, std::max(P.Width - Left - Right, 1), std::max(P.Height - Top - Bottom, 1));
  SDL_SetWindowPosition(Window, P.Left + Left, P.Top + Top);
}

void FormNotices::Resized(TForm& Form, int W, int H) {
  if (W == Form.NotifiedWidth_ && H == Form.NotifiedHeight_) return;
  Form.NotifiedWidth_ = W;
  Form.NotifiedHeight_ = H;
  if (Form.Stage_ == TForm::Stage::Created && Form.OnResize) CallGuarded([&] { Form.OnResize(&Form); });
}

void FormNotices::Paint(TForm& Form) {
  if (Form.Stage_ == TForm::Stage::Created && Form.Visible_ && Form.OnPaint)
    CallGuarded([&] { Form.OnPaint(&Form); });
}

void FormNotices::KeyDown(TForm& Form, std::uint16_t Key, TShiftState Shift) {
  if (Form.Stage_ == TForm::Stage::Created && Form.OnKeyDown)
    CallGuarded([&] { Form.OnKeyDown(&Form, Key, Shift); });
}

void FormNotices::Focus(TForm& Form, bool Focused) { Form.Focused_ = Focused; }

void FormNotices::Minimized(TForm& Form, bool Minimized) { Form.Minimized_ = Minimized; }

void FormNotices::Destroy(TForm& Form) {
  if (Form.Stage_ == TForm::Stage::Destroyed) return;
  const bool WasCreated = Form.Stage_ == TForm::Stage::Created;
  SDL_HideWindow(Form.Native_->Window);
  Form.Visible_ = false;
  Form.Stage_ = TForm::Stage::Destroyed;
  if (WasCreated && Form.OnDestroy) CallGuarded([&] { Form.OnDestroy(&Form); });
}
