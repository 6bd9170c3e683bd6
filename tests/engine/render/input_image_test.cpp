// The effect's input image: a texture of the render context that every draw sees as the global
// texture "inputImageTexture".
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/cpu_driver.h"
#include "engine/scene.h"

namespace fxkit {
namespace {

// A shader that draws the input image where its quad lands, as a package's first pass does.
std::shared_ptr<const ShaderRegistry> photoShader() {
  auto reg = std::make_shared<ShaderRegistry>();
  reg->add({"photo", {[](const ShaderInputs& in) -> FragmentProgram {
              std::optional<Sampler> s = in.sampler(RenderContext::kInputGlobal);
              if (!s) return {};
              return [s = *s](const FragmentSpan& f) {
                for (int k = 0; k < f.count; ++k) std::memcpy(f.dst + k * 4, s.at(f, k), 4);
              };
            }}});
  return reg;
}

// 3 × 2 pixels, each of its own colour; grey when `channels` is 1.
ImageBuffer photo(int channels = 4) {
  ImageBuffer img{3, 2, channels, {}};
  for (int i = 0; i < 6 * channels; ++i)
    img.pixels.push_back(static_cast<std::uint8_t>(10 + i * 7));
  return img;
}

struct PhotoScene {
  Scene s;
  Material* m;
  PhotoScene() {
    s.render().setShaders(photoShader());
    s.createEntity("Camera")->add(std::make_unique<Camera>());
    m = s.render().createMaterial("m", "photo");
    s.attach(s.createEntity("Quad")->add(std::make_unique<MeshRenderer>()), m);
  }
  std::vector<std::uint8_t> output() { return s.render().readPixels(*s.render().output()); }
};

TEST(InputImage, EveryViewAndCommandBufferDrawsThePhotoAtItsSize) {
  PhotoScene p;
  p.s.setInputImage(photo());
  EXPECT_EQ(p.s.inputWidth(), 3);
  EXPECT_EQ(p.s.inputHeight(), 2);
  p.s.renderViews();
  EXPECT_EQ(p.output(), photo().pixels);

  TexturePtr target = p.s.render().renderTextures().create({.name = "rt", .width = 3, .height = 2});
  auto quad = std::make_shared<Mesh>("quad");
  quad->positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  quad->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad->addSubMesh({0, 1, 2, 0, 2, 3});
  CommandBuffer cb("photo");
  cb.setRenderTarget(target);
  cb.drawMesh(quad, Mat4::identity(), p.m, 0, 0);
  p.s.render().submit(cb);
  p.s.render().runCommandBuffers();
  EXPECT_EQ(p.s.render().readPixels(*target), photo().pixels);
}

TEST(InputImage, StaysAtItsSizeAndIsClearedByAnotherInputSize) {
  PhotoScene p;
  p.s.setInputImage(photo(1));
  // Grey: each value on the three colour channels, opaque.
  const std::vector<std::uint8_t> grey = p.s.render().readPixels(*p.s.render().input());
  ASSERT_EQ(grey.size(), 24u);
  EXPECT_EQ((std::vector<std::uint8_t>(grey.begin(), grey.begin() + 8)),
            (std::vector<std::uint8_t>{10, 10, 10, 255, 17, 17, 17, 255}));
  p.s.setInputSize(3, 2);
  EXPECT_EQ(p.s.render().readPixels(*p.s.render().input()), grey);
  p.s.setInputSize(4, 2);
  EXPECT_EQ(p.s.render().readPixels(*p.s.render().input()), std::vector<std::uint8_t>(32, 0));
}

}  // namespace
}  // namespace fxkit
