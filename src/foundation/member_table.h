#pragma once
// Controllers configured by a table of members, one per package role, looked up by id.
#include <span>
#include <string_view>

namespace fxkit {

template <class Member>
const Member* findMember(std::span<const Member> members, std::string_view id) {
  for (const Member& m : members)
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace fxkit
