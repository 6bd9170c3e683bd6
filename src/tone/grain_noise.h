#pragma once
// Texture noise with one slider each: film grain (`Transform`), a grain texture tiled to the
// photo at a random offset chosen once at start; noise, first version (`SeekModeScript`),
// light and dark noise counts on a material that knows the photo size; noise, second version
// (`SeekModeScript`), a strength and a random seed.
#include "engine/render/material.h"
#include "foundation/controller.h"
#include "foundation/host_component.h"
#include "foundation/properties.h"
#include "foundation/seek_mode.h"

namespace fxkit {

class FilmGrain : public Controller {
 public:
  FilmGrain() : Controller(hooksOf<FilmGrain>()) {}

  void onStart(HostComponent& hc) override;
  void onEvent(HostComponent& hc, const Event& e) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;  // of the own entity's sprite renderer
};

class NoiseV1 : public SeekModeBase {
 public:
  NoiseV1() : SeekModeBase(hooksOf<NoiseV1>(), 3.0) {}

  double width = 0;  // the input size last written
  double height = 0;
  double lightNoise = 22.0;  // count scales
  double darkNoise = 50.0;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void seekToTime(HostComponent& hc, double time) override;
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;
  ParamId grayIns_ = 0;
};

class NoiseV2 : public Controller {
 public:
  NoiseV2() : Controller(hooksOf<NoiseV2>()) {}

  double intensity = 0.0;
  double ratio = 0.25;
  double seed = 0.0;  // drawn once the engine can be asked (see onStart)
  double lastTime = 0.0;
  double curTime = 0.0;

  void onStart(HostComponent& hc) override;
  void onUpdate(HostComponent& hc, double deltaTime) override;
  void seekToTime(HostComponent&, double) override {}
  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;

  static const ClassInfo& classInfo();

 private:
  Material* material_ = nullptr;
  ParamId intensity_ = 0, seed_ = 0;
};

}  // namespace fxkit
