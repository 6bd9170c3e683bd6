#pragma once
// Single-slider filter passes driven by a seek broadcaster (`SeekModeScript`): contrast as a
// saturation-and-centre S-curve (version 1), contrast as the sigmoid around a pivot that the
// combined adjustment uses (version 3), and sharpen. Each "intensity" set-intensity event
// writes the pass's parameters at once.
#include "foundation/module.h"
#include "foundation/seek_mode.h"

namespace fxkit {

class ContrastCurve : public SeekBroadcaster {
 public:
  ContrastCurve();
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();
};

class ContrastSigmoidPass : public SeekBroadcaster {
 public:
  ContrastSigmoidPass();
  double contrast = 1.0;
  double pivot;

  void onEvent(HostComponent& hc, const Event& e) override;
  void bindFields(FieldBinder& b) override;
  static const ClassInfo& classInfo();
};

class SharpenPass : public SeekBroadcaster {
 public:
  SharpenPass();
  void onEvent(HostComponent& hc, const Event& e) override;
  static const ClassInfo& classInfo();
};

}  // namespace fxkit
