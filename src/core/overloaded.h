#pragma once
// One visitor from several lambdas, for std::visit: with one lambda per alternative and no
// catch-all, an alternative that none takes does not compile.

namespace fxkit {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace fxkit
