#pragma once
// Orra trees built in the test from the family's node classes, started as the engine starts a
// package, with every trace record and log line captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compositing/OrraFamily/orra_object_extension.h"
#include "core/log.h"
#include "engine/trace.h"
#include "host/catalog.h"
#include "host/effect_instance.h"

namespace fxkit::orra_test {

class Tree {
 public:
  Tree() {
    scene().trace().setSink(&trace);
    scene().logger().addSink(&log);
  }
  ~Tree() {
    scene().trace().setSink(nullptr);
    scene().logger().removeSink(&log);
  }
  Scene& scene() { return fx.scene(); }

  // A node running `cls` of module `moduleId` with stored values.
  Entity* node(const std::string& name, Entity* parent, const std::string& moduleId, const std::string& cls,
               ValueMap stored = {}) {
    Entity* e = scene().createEntity(name, parent);
    auto* hc = e->add(std::make_unique<HostComponent>());
    for (auto& [k, v] : stored) hc->properties().set(k, v);
    fx.addController(hc, catalogModules().find(moduleId)->findClass(cls));
    return e;
  }
  Entity* pass(const std::string& name, Entity* parent) { return node(name, parent, "compositing/orra-pass", "OrraPass"); }
  Entity* group(const std::string& name, Entity* parent, const char* pingPong = "auto") {
    return node(name, parent, "compositing/orra-group", "OrraGroup", {{"__orra_rt_pingpong_type", pingPong}});
  }
  // A node whose controller has no fields and no Orra members.
  Entity* plain(const std::string& name, Entity* parent) {
    return node(name, parent, "slider_bridge/dilate-erode", "ImageBusinessSlider");
  }
  // A camera entity with one renderer below it (on a child), named after the camera.
  Entity* camera(const std::string& name, Entity* parent) {
    Entity* c = scene().createEntity(name, parent);
    c->add(std::make_unique<Camera>());
    Entity* r = scene().createEntity(name + "_quad", c);
    scene().attach(r->add(std::make_unique<MeshRenderer>()), scene().render().createMaterial(name + "_mat"));
    return c;
  }
  TexturePtr renderTexture(const std::string& name, int w, int h) {
    return scene().render().renderTextures().create({.name = name, .width = w, .height = h, .renderTarget = true});
  }
  OrraObjExtPtr reg(Entity* root) {
    if (!fx.started()) fx.start();
    return ext.registerNode(root);
  }
  static Value field(Entity* e, std::string_view name) { return controllerOf(e)->getField(name); }
  std::vector<TraceRecord> take(std::string_view op) {
    std::vector<TraceRecord> out;
    for (TraceRecord& r : trace.records)
      if (r.op == op) out.push_back(r);
    trace.records.clear();
    return out;
  }

  EffectInstance fx;
  CapturingTrace trace;
  CapturingSink log;
  OrraObjectExtension ext;
};

inline Value tex(const std::string& name) { return TextureRef{name}; }

}  // namespace fxkit::orra_test
