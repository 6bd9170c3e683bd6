#pragma once
// Registries are filled in code, once at start: a second entry under a name already taken
// is a programming error (two families claiming one name), so it stops the program at
// registration rather than replacing the first entry unnoticed.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace fxkit {

// Adds `value` under `name` to the map; throws std::logic_error naming the registry and the
// name when the name is taken.
template <class Map>
typename Map::mapped_type& addOnce(Map& map, std::string_view registry, std::string name,
                                   typename Map::mapped_type value) {
  if (map.find(name) != map.end())
    throw std::logic_error(std::string(registry) + ": a second entry under \"" + name +
                           "\", a name already taken");
  return map.emplace(std::move(name), std::move(value)).first->second;
}

}  // namespace fxkit
