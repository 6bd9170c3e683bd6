/*
 * Gives access to a controller's fields by name. Each call runs the class's bindFields with a
 * small binder that either picks out one field or collects all names, so no separate name list has
 * to be kept in step.
 */
#include "foundation/controller.h"

namespace fxkit {

namespace {
class Finder : public FieldBinder {
 public:
  explicit Finder(std::string_view name) : name_(name) {}
  void bind(std::string_view name, FieldRef ref) override {
    // The first match wins if a name is bound twice.
    if (!found && name == name_) found = ref;
  }
  std::optional<FieldRef> found;

 private:
  std::string_view name_;
};
}  // namespace

bool Controller::hasField(std::string_view name) {
  Finder f(name);
  bindFields(f);
  return f.found.has_value();
}

Value Controller::getField(std::string_view name) {
  Finder f(name);
  bindFields(f);
  return f.found ? readField(*f.found) : Value();
}

bool Controller::setField(std::string_view name, const Value& v) {
  Finder f(name);
  bindFields(f);
  // False for an unknown name as well as for a failed write.
  return f.found && writeField(*f.found, v);
}

std::vector<std::string> Controller::fieldNames() {
  struct Names : FieldBinder {
    std::vector<std::string> names;
    void bind(std::string_view name, FieldRef) override { names.emplace_back(name); }
  } n;
  bindFields(n);
  // A member of a local is not moved implicitly on return.
  return std::move(n.names);
}

}  // namespace fxkit
