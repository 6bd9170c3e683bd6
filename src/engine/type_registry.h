#pragma once
// One object per type, found by its type: the scene's engine services (feature runtime, brush
// system, algorithm graph) and the state that host extensions keep per effect instance both
// live in one of these, so neither grows a member per family.
#include <memory>
#include <stdexcept>
#include <string>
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
  // Throws std::logic_error when one of that type was set: each is set once, by the one
  // place that owns it.
  template <class T>
  T& set(std::shared_ptr<T> object) {
    if (objects_.count(typeid(T)))
      throw std::logic_error(std::string("type registry: a second object of type ") +
                             typeid(T).name());
    return replace(std::move(object));
  }
  // Sets it anew on purpose, dropping any earlier object of that type.
  template <class T>
  T& replace(std::shared_ptr<T> object) {
    T& ref = *object;
    objects_[typeid(T)] = std::move(object);
    return ref;
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> objects_;
};

}  // namespace fxkit
