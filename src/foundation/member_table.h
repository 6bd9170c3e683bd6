#pragma once
// Controllers configured by a table of members, one per package role, looked up by id.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/properties.h"

namespace fxkit {

template <class Member>
const Member* findMember(std::span<const Member> members, std::string_view id) {
  for (const Member& m : members)
    if (m.id == id) return &m;
  return nullptr;
}

// The class record of one member of `members`, each built once by `make(member)`: members of
// one class differ in the keys they handle. Each call site (its own `make`) keeps its own set.
template <class Member, class Make>
const ClassInfo& memberInfo(std::span<const Member> members, const Member& member, Make make) {
  static const std::vector<ClassInfo> infos = [&] {
    std::vector<ClassInfo> out;
    for (const Member& m : members) out.push_back(make(m));
    return out;
  }();
  return infos[static_cast<std::size_t>(&member - members.data())];
}

}  // namespace fxkit
