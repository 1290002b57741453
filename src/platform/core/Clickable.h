#pragma once
// Anything a pointer can press: UI buttons implement it; the headless runner's "click" events
// and the window's pointer both go through it.

namespace qv {

class Clickable {
 public:
  virtual ~Clickable() = default;
  virtual bool interactable() const = 0;
  // Runs the press's bindings. Called only when interactable and active.
  virtual void click() = 0;
};

}  // namespace qv
