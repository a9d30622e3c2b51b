// SPDX-License-Identifier: MIT
// The main window: the rendering context made at creation and released at
// destruction, each creation failure with its own message, and the idle,
// paint and resize handlers.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GLmain.h"
#include "platform/gl.h"
#include "platform/gl_binding.h"
#include "platform/message.h"
#include "platform/title.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "tests/app_fixture.h"
#include "tests/bmp_writer.h"
#include "tests/gl_fixture.h"

namespace {

// The real binding, writing down each call; one named step can be made to fail.
class RecordingBinding : public GLBinding {
 public:
  // Failing must be spelled exactly as an override compares it: ChoosePixelFormat, SetPixelFormat,
  // CreateContext or MakeCurrent. GetDC, DeleteContext and SwapBuffers are recorded but do not
  // consult it.
  explicit RecordingBinding(std::string Failing = "") : Failing_(std::move(Failing)) {}
  std::vector<std::string> Calls;
  // Handles in the order they were passed to DeleteContext, null included; Calls keeps only names,
  // so this is what tells which context was released.
  std::vector<GLContextHandle> Deleted;

  DeviceContextHandle GetDC(WindowHandle Window) override {
    Calls.push_back("GetDC");
    return GLBinding::GetDC(Window);
  }
  int ChoosePixelFormat(DeviceContextHandle DC, const PixelFormatDescriptor& Request) override {
    Calls.push_back("ChoosePixelFormat");
    // Saved before the failure test, so the request can be read even when the step is made to
    // fail.
    LastRequest = Request;
    // Zero is the failure value of this step; the real binding is then not asked at all.
    return Failing_ == "ChoosePixelFormat" ? 0 : GLBinding::ChoosePixelFormat(DC, Request);
  }
  bool SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor& Request) override {
    Calls.push_back("SetPixelFormat");
    // The && stops before the real call, so the window truly has no pixel format and the real
    // CreateContext fails in its turn. That is why the SetPixelFormat case expects two messages.
    return Failing_ != "SetPixelFormat" && GLBinding::SetPixelFormat(DC, Format, Request);
  }
  GLContextHandle CreateContext(DeviceContextHandle DC) override {
    Calls.push_back("CreateContext");
    return Failing_ == "CreateContext" ? nullptr : GLBinding::CreateContext(DC);
  }
  bool MakeCurrent(DeviceContextHandle DC, GLContextHandle Context) override {
    // Releasing and binding get different names, so a test can tell a teardown, or an attempt with
    // a null context, from a real bind.
    Calls.push_back(Context == nullptr ? "MakeCurrent(none)" : "MakeCurrent");
    // Only binding a context can be made to fail. Releasing with null still goes through, or the
    // teardown checks could not find the thread without a context.
    if (Failing_ == "MakeCurrent" && Context != nullptr) return false;
    return GLBinding::MakeCurrent(DC, Context);
  }
  bool DeleteContext(GLContextHandle Context) override {
    Calls.push_back("DeleteContext");
    Deleted.push_back(Context);
    return GLBinding::DeleteContext(Context);
  }
  bool SwapBuffers(DeviceContextHandle DC) override {
    Calls.push_back("SwapBuffers");
    return GLBinding::SwapBuffers(DC);
  }

  PixelFormatDescriptor LastRequest;

 private:
  std::string Failing_;
};

class FormMainTest : public AppTest {
 protected:
  // The base comes first, and the binding goes in before any form exists, so that creation is
  // recorded from GetDC on. As a member, the binding still exists while TearDown runs.
  void SetUp() override {
    AppTest::SetUp();
    InstallGLBinding(&Binding);
  }
  // Kept out of SetUp so that a test can change the texture file or start a capture before the
  // window is created.
  void MakeForm() { Application->CreateForm(FormMain); }

  RecordingBinding Binding;
};

TEST_F(FormMainTest, CreationGivesTheWindowACurrentContextWithTheRequestedFormat) {
  MakeForm();
  EXPECT_TRUE(Messages.empty());
  EXPECT_NE(FormMain->TextureName, 0u);
  EXPECT_EQ(FormMain->TextureBitmap, nullptr) << "the bitmap outlived the load";
  EXPECT_EQ(Binding.LastRequest.Flags, PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer);
  EXPECT_EQ(Binding.LastRequest.ColorBits, 24);
  EXPECT_EQ(Binding.LastRequest.DepthBits, 16);
  EXPECT_EQ(Binding.LastRequest.AlphaBits, 0);
  EXPECT_EQ(Binding.LastRequest.StencilBits, 0);
  ASSERT_NE(FormMain->GLContext, nullptr);
  EXPECT_EQ(FakeWindowOf(*FormMain).PixelFormat, 1);
  EXPECT_NE(glGetString(GL_VERSION), nullptr) << "no context is current";
  GLint Red = 0, Depth = 0;
  glGetIntegerv(GL_RED_BITS, &Red);
  glGetIntegerv(GL_DEPTH_BITS, &Depth);
  // 24 colour bits shared by three channels give 8 for red; the depth may come out deeper than the
  // 16 asked for, hence the looser check below.
  EXPECT_EQ(Red, 8);
  EXPECT_GE(Depth, 16);
}

// One failing step, the messages in order and the whole call log of the creation. A caption left
// empty stands for the application title.
struct FailureCase {
  const char* FailingStep;
  std::vector<Message> Expected;
  std::vector<std::string> Calls;
};

// GoogleTest finds this by argument-dependent lookup and prints the step's name for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& C, std::ostream* Out) { *Out << C.FailingStep; }

// Built on AppTest rather than FormMainTest, because each case installs a binding of its own made
// from the parameter.
class FormMainFailureTest : public AppTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FormMainFailureTest, EachFailedStepShowsItsMessageAndTheNextStepsStillRun) {
  RecordingBinding Failing(GetParam().FailingStep);
  InstallGLBinding(&Failing);
  Application->CreateForm(FormMain);
  std::vector<Message> Expected;
  // The title is looked up while the test runs, because the case table is built before any test's
  // SetUp.
  for (const Message& M : GetParam().Expected) Expected.emplace_back(M.first.empty() ? ApplicationTitle() : M.first, M.second);
  EXPECT_EQ(Messages, Expected);
  EXPECT_EQ(Failing.Calls, GetParam().Calls);
  EXPECT_EQ(Application->MainForm(), FormMain) << "creation went on";

  // Destroying the window releases whatever context there is; a null one
  // is handed to the binding, which refuses it without effect.
  Failing.Calls.clear();
  // Must happen inside the body: Failing is a local, and the form calls it while being destroyed.
  delete Application;
  Application = new TApplication;  // the fixture deletes this one
  EXPECT_EQ(Failing.Calls, (std::vector<std::string>{"MakeCurrent(none)", "DeleteContext"}));
  EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "a context is still current";
}

// Also the log of a failed MakeCurrent: the context exists, so the attempt is recorded under the
// plain name before it is refused.
const std::vector<std::string> AllSteps = {"GetDC", "ChoosePixelFormat", "SetPixelFormat", "CreateContext", "MakeCurrent"};
// A format of 0 skips SetPixelFormat, yet CreateContext is still tried; its null result then
// reaches MakeCurrent, which records it as none.
const std::vector<std::string> WithoutSet = {"GetDC", "ChoosePixelFormat", "CreateContext", "MakeCurrent(none)"};
const std::vector<std::string> NoContext = {"GetDC", "ChoosePixelFormat", "SetPixelFormat", "CreateContext",
                                            "MakeCurrent(none)"};

// The last argument names each case after its step; such names may hold only letters, digits and
// underscores, which a new step name must respect.
INSTANTIATE_TEST_SUITE_P(
    Steps, FormMainFailureTest,
    ::testing::Values(
        // Without a pixel format no context can be made either.
        FailureCase{"ChoosePixelFormat", {{"Error", "ChoosePixelFormat failed"}, {"", "CreateContext failed."}}, WithoutSet},
        FailureCase{"SetPixelFormat", {{"Error", "SetPixelFormat failed"}, {"", "CreateContext failed."}}, NoContext},
        FailureCase{"CreateContext", {{"", "CreateContext failed."}}, NoContext},
        FailureCase{"MakeCurrent", {{"", "MakeCurrent failed."}}, AllSteps}),
    [](const auto& Info) { return std::string(Info.param.FailingStep); });

TEST_F(FormMainTest, DestructionReleasesTheContext) {
  MakeForm();
  // Copied first, because the form goes with the application and the handle could not be read from
  // it afterwards.
  GLContextHandle Context = FormMain->GLContext;
  Binding.Calls.clear();
  delete Application;
  Application = new TApplication;
  EXPECT_EQ(Binding.Calls, (std::vector<std::string>{"MakeCurrent(none)", "DeleteContext"}));
  EXPECT_EQ(Binding.Deleted, (std::vector<GLContextHandle>{Context}));
  EXPECT_EQ(glGetString(GL_VERSION), nullptr) << "a context is still current";
}

TEST_F(FormMainTest, IdleDrawsAndPresentsOnlyWhileTheWindowIsActive) {
  MakeForm();
  Scene.SpinX = 1.0f;
  Binding.Calls.clear();
  bool Done = true;
  FormMain->ApplicationIdle(Application, Done);
  EXPECT_TRUE(Done) << "inactive: the loop must sleep";
  EXPECT_EQ(Scene.AngleX, 0.0f);
  EXPECT_TRUE(Binding.Calls.empty());

  int Frames = 0, Presented = 0;
  // The form's own handler is kept and wrapped, so the real drawing runs while the wrapper counts
  // frames and ends the loop at the fourth.
  auto Idle = Application->OnIdle;
  Application->OnIdle = [&](TObject* Sender, bool& IdleDone) {
    Idle(Sender, IdleDone);
    EXPECT_FALSE(IdleDone);
    Presented = FakeWindowOf(*FormMain).Swaps;  // the loop destroys the form as it ends
    if (++Frames == 4) Application->Terminate();
  };
  FakeNotify(*FormMain, FakeNotice::FocusGained);
  Application->Run();
  // The first paint advanced the scene once without a swap; each frame
  // advanced it once more and was presented.
  EXPECT_EQ(Scene.AngleX, 5.0f);
  // The binding counts the requests and the fake window the swaps that reached it; both must agree
  // on 4.
  EXPECT_EQ(std::count(Binding.Calls.begin(), Binding.Calls.end(), "SwapBuffers"), 4);
  EXPECT_EQ(Presented, 4);
}

TEST_F(FormMainTest, PaintAdvancesTheSceneOnceWithoutPresentingAndResizeSetsTheViewport) {
  MakeForm();
  Scene.SpinY = 2.0f;
  Binding.Calls.clear();
  FormMain->FormPaint(FormMain);
  EXPECT_EQ(Scene.AngleY, 2.0f);
  EXPECT_TRUE(Binding.Calls.empty()) << "paint does not swap";

  FakeResize(*FormMain, 320, 200);
  FormMain->NotifyResized();
  GLint Viewport[4];
  // GL_VIEWPORT yields x, y, width, height, so the size is at indexes 2 and 3.
  glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[2], 320);
  EXPECT_EQ(Viewport[3], 200);
}

TEST_F(FormMainTest, TheWindowShowsAt648By507AndTheFirstResizeSetsTheProjection) {
  MakeForm();
  EXPECT_EQ(FormMain->ClientWidth(), 648);  // the fake window has no frame
  EXPECT_EQ(FormMain->ClientHeight(), 507);
  const FormProperties Made = FakeWindowOf(*FormMain).Properties;
  EXPECT_EQ(Made.Left, 110);
  EXPECT_EQ(Made.Top, 46);
  EXPECT_EQ(Made.Caption, "");
  EXPECT_TRUE(Made.Sizeable);
  EXPECT_FALSE(FakeWindowOf(*FormMain).Shown) << "shown before the loop runs";

  int Resizes = 0;
  GLint Viewport[4] = {};
  auto Resize = FormMain->OnResize;
  bool ShownAtResize = false;
  // The original handler runs first, so the viewport read here is the one it has just set. It is
  // stored in locals because the form is gone once Run returns.
  FormMain->OnResize = [&](TObject* Sender) {
    Resize(Sender);
    ++Resizes;
    ShownAtResize = FakeWindowOf(*FormMain).Shown;
    glGetIntegerv(GL_VIEWPORT, Viewport);
  };
  // Replaces the drawing handler and ends the loop at its first idle moment, leaving just the
  // resize that comes with showing the window.
  Application->OnIdle = [](TObject*, bool&) { Application->Terminate(); };
  Application->Run();
  EXPECT_TRUE(ShownAtResize);
  EXPECT_EQ(Resizes, 1);
  EXPECT_EQ(Viewport[2], 648);
  EXPECT_EQ(Viewport[3], 507);
}

// The colour at the centre of the main window's next frame, drawn at a
// size the test surface holds whole.
std::vector<int> CentreOfAFrame() {
  FakeResize(*FormMain, 200, 150);
  FormMain->FormResize(FormMain);
  // RenderFrame does not swap, so the read below takes the pixels just drawn. With the starting
  // ViewDepth of -5 the cube's front face is 4 away, where the 45 degree view reaches about 1.66
  // up and down; the face reaches 1, so it covers the centre.
  RenderFrame();
  std::uint8_t Centre[3];
  glReadPixels(FormMain->ClientWidth() / 2, FormMain->ClientHeight() / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Centre);
  return {Centre[0], Centre[1], Centre[2]};
}

// Without a texture the notice comes once, nothing is set up, and frames
// still show the cube, in plain white; the reason is kept.
class FormMainTextureFailureTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FormMainTextureFailureTest, ShowsTheMessageOnceSetsNothingUpAndDrawsAWhiteCube) {
  if (std::string(GetParam()) == "Missing") RemoveTexture();
  else PutTexture({'G', 'I', 'F', '8'});
  Application->CreateForm(FormMain);
  EXPECT_EQ(Messages, (std::vector<Message>{{ApplicationTitle(), "GL initialization failed."}}));
  EXPECT_FALSE(FormMain->TextureFailure.empty());
  EXPECT_NE(FormMain->TextureName, 0u) << "the name is allocated before the file is touched";
  EXPECT_EQ(FormMain->TextureBitmap, nullptr) << "the bitmap outlived the failed load";
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_EQ(Scene.SceneQuadric, nullptr);
  // The cube sets no colour and neither texture nor light is on, so GL's initial current colour,
  // white, shows against the black background.
  EXPECT_EQ(CentreOfAFrame(), (std::vector<int>{255, 255, 255}));
}

// The strings select the branch in the test body: Missing removes the file, and any other value
// writes four bytes that are no BMP.
INSTANTIATE_TEST_SUITE_P(Files, FormMainTextureFailureTest, ::testing::Values("Missing", "NotABitmap"));

// An empty file loads as an empty image: no notice, the scene set up, a
// white cube, and one line on standard error that says why.
TEST_F(FormMainTest, AnEmptyTextureFileIsSaidOnStandardErrorAndDrawsAWhiteCube) {
  PutTexture({});
  // The capture spans the creation alone, and the exact comparison below also fails if anything
  // else is written to standard error meanwhile.
  testing::internal::CaptureStderr();
  MakeForm();
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Said, ProgramName() + ": texture4.bmp: the file is empty, so the shapes are plain white\n");
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "the scene was not set up";
  // Unlike the failed load, texturing is on here: an image short of 256 x 256 goes through
  // LoadTextureFile's PixelColor branch, and the white comes from those texels.
  EXPECT_EQ(CentreOfAFrame(), (std::vector<int>{255, 255, 255}));
}

}  // namespace
