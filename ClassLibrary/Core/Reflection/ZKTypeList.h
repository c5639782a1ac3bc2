// Compile-time lists of types, the form in which reflected signatures name their arguments:
// ZKTypeList<A, ZKTypeList<B, ZKNullType>> is the list (A, B). MakeTypeList<A, B> spells it
// without the nesting, and ForEachType turns a list back into a parameter pack.
#pragma once

namespace ZKUT {

// The end of every type list, and "no type" wherever a type is required.
struct ZKNullType {};

namespace TypeList {

template <class H, class T>
struct ZKTypeList {
    typedef H Head;
    typedef T Tail;
};

namespace Detail {
template <class... Ts>
struct Make;
template <>
struct Make<> {
    typedef ZKNullType Type;
};
template <class H, class... Ts>
struct Make<H, Ts...> {
    typedef ZKTypeList<H, typename Make<Ts...>::Type> Type;
};

template <class List, template <class...> class F, class... Collected>
struct Unpack;
template <template <class...> class F, class... Collected>
struct Unpack<ZKNullType, F, Collected...> {
    typedef F<Collected...> Type;
};
template <class H, class T, template <class...> class F, class... Collected>
struct Unpack<ZKTypeList<H, T>, F, Collected...> {
    typedef typename Unpack<T, F, Collected..., H>::Type Type;
};
}  // namespace Detail

// MakeTypeList<A, B, C> is ZKTypeList<A, ZKTypeList<B, ZKTypeList<C, ZKNullType>>>.
template <class... Ts>
using MakeTypeList = typename Detail::Make<Ts...>::Type;

// ApplyTypeList<List, F> is F<the types of List...>.
template <class List, template <class...> class F>
using ApplyTypeList = typename Detail::Unpack<List, F>::Type;

}  // namespace TypeList
}  // namespace ZKUT
