#pragma once
// A set of the flags of one enum whose values are distinct bits: the hooks a controller
// class defines, the handlers a legacy controller defines.
#include <cstdint>

namespace fxkit {

template <class E>
class FlagSet {
 public:
  constexpr FlagSet() = default;
  constexpr FlagSet(E e) : bits_(static_cast<std::uint32_t>(e)) {}
  constexpr bool has(E e) const { return bits_ & static_cast<std::uint32_t>(e); }
  friend constexpr FlagSet operator|(FlagSet a, FlagSet b) { return FlagSet(a.bits_ | b.bits_); }

 private:
  constexpr explicit FlagSet(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

}  // namespace fxkit
