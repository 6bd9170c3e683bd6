#pragma once
// One object per type, found by its type: the scene's engine services (feature runtime, brush
// system, algorithm graph) and the state that host extensions keep per effect instance both
// live in one of these, so neither grows a member per family.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace fxkit {

class TypeRegistry {
 public:
  // Null when none of that type was set.
  template <class T>
  T* get() const {
    auto it = objects_.find(typeid(T));
    return it == objects_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Replaces any earlier object of that type.
  template <class T>
  T& set(std::shared_ptr<T> object) {
    T& ref = *object;
    objects_[typeid(T)] = std::move(object);
    return ref;
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> objects_;
};

}  // namespace fxkit
