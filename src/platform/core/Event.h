#pragma once
// A list of calls that content binds to an event or a button press: each names an object, a
// component type on it and one of that type's callable methods, with at most one argument.
// Code may add listeners too. Invoking calls every binding in order, then the listeners;
// bindings whose object was removed are skipped.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Refs.h"

namespace qv {

struct ComponentType;
struct MethodInfo;

using CallArg = std::variant<std::monostate, int, float, std::string, bool>;

struct EventBinding {
  ObjectRef target;
  const ComponentType* type = nullptr;
  const MethodInfo* method = nullptr;
  CallArg arg;
  std::string describe;  // "Canvas/Menu:MenuClick.Exitgame" for logs and reports
};

class Event {
 public:
  void invoke() const;
  void add_listener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void remove_all_listeners() { listeners_.clear(); }
  void add_binding(EventBinding b) { bindings_.push_back(std::move(b)); }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  bool empty() const { return bindings_.empty() && listeners_.empty(); }

 private:
  std::vector<EventBinding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace qv
