#pragma once
// Records of one kind in stable, mostly contiguous storage: made in order, never moved, and a
// released record's place is handed out again. Internal to the physics module.

#include <deque>
#include <vector>

namespace qv {

template <class T>
class RecordPool {
 public:
  T* make() {
    if (!free_.empty()) {
      T* t = free_.back();
      free_.pop_back();
      *t = T{};
      return t;
    }
    return &items_.emplace_back();
  }
  // Only once nothing points at the record any more.
  void release(T* t) { free_.push_back(t); }

 private:
  std::deque<T> items_;
  std::vector<T*> free_;
};

}  // namespace qv
