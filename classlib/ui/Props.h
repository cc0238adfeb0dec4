// One-line entries for a class's property table (TPropTable), typed by the
// member they set.
//
//     using P = TProps<TControl>;
//     {"Left", P::Value<&TControl::SetLeft, &TReader::Integer>},
//     {"Align", P::Enum<&TControl::SetAlign, kAlignNames>},
//     {"Anchors", P::Set<&TControl::SetAnchors, kAnchorNames>},
//     {"OnClick", P::Event<&TControl::OnClick>},
//
// The member is a setter or a field. Its type gives the value type, and for
// an event the handler's signature, so nothing is typed twice; the table's
// class is named once, and the one cast from TComponent to it is written
// here. An entry does not compile when its member belongs to no class the
// table's class is built on, when the reader's conversion gives another type
// than the member takes, when an enum's names feed anything but that enum
// (each name keeps its value's type) or a set's names anything but unsigned
// bits, or when an event entry names no std::function; a static_assert says
// which. Each entry is still a plain function pointer: no state, no
// allocation.
//
// TProps<TControl, FontOf> reaches a part of the component first (FontOf
// returns the control's TFont&), for dotted names such as "Font.Height".
// P::Code wraps an entry that needs code of its own; it is given the
// component already as the table's class.
// Win32-free.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ui/FormReader.h"

namespace props_detail {

// The class a setter or field belongs to and the value it takes (void for
// anything else, which every check below refuses).
template <class M>
struct MemberOf {
    using Class = void;
    using Value = void;
};
template <class C, class R, class A>
struct MemberOf<R (C::*)(A)> {
    using Class = C;
    using Value = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct MemberOf<R (C::*)(A) noexcept> : MemberOf<R (C::*)(A)> {};
template <class C, class T>
    requires(!std::is_function_v<T>)
struct MemberOf<T C::*> {
    using Class = C;
    using Value = T;
};

// What one of TReader's conversions gives.
template <class F>
struct ReadOf {
    using Result = void;
};
template <class R>
struct ReadOf<R (TReader::*)(const FormValue&) const> {
    using Result = R;
};

// A setter taking a view is fed the string the reader made; otherwise the
// types are the same, so no conversion slips in unseen.
template <class Value, class Result>
concept Takes = !std::is_void_v<Result> &&
                (std::same_as<Value, Result> ||
                 (std::same_as<Value, std::string_view> && std::same_as<Result, std::string>));

template <class T>
struct EventOf {
    static constexpr bool is = false;
};
template <class Sig>
struct EventOf<std::function<Sig>> {
    static constexpr bool is = true;
    using Signature = Sig;
};

template <auto M, class Target, class V>
void Store(Target& target, V&& value) {
    if constexpr (std::is_member_function_pointer_v<decltype(M)>)
        (target.*M)(std::forward<V>(value));
    else
        target.*M = std::forward<V>(value);
}

template <class Owner, auto Reach>
struct TargetOf {
    using Type = std::remove_reference_t<std::invoke_result_t<decltype(Reach), Owner&>>;
};
template <class Owner>
struct TargetOf<Owner, nullptr> {
    using Type = Owner;
};

// Every name is one of E's values.
template <class E, const auto& Names>
constexpr bool NamesOf() {
    for (const TEnumName& n : Names)
        if (n.type != &kValueTypeTag<E>) return false;
    return true;
}

}  // namespace props_detail

// Each entry checks what it is given with a static_assert, so that a wrong
// entry stops the build with a sentence and the entry's own arguments, and
// only then does its work.
template <class Owner, auto Reach = nullptr>
class TProps {
    static_assert(std::is_base_of_v<TComponent, Owner>, "a property table belongs to a component class");
    using Target = typename props_detail::TargetOf<Owner, Reach>::Type;

    template <auto M>
    using Member = props_detail::MemberOf<decltype(M)>;
    template <auto M>
    static constexpr bool kOwn = std::is_base_of_v<typename Member<M>::Class, Target>;

    // The table of Owner is only consulted for components of Owner or of a
    // class built on it (Props() is virtual), so this cast holds.
    static Target& Reached(TComponent* c) {
        Owner& owner = *static_cast<Owner*>(c);
        if constexpr (std::is_null_pointer_v<decltype(Reach)>)
            return owner;
        else
            return Reach(owner);
    }

public:
    // A value read with one of TReader's conversions (&TReader::Integer,
    // String, Boolean, Color, Binary, ...).
    template <auto M, auto Read>
    static void Value(TComponent* c, const FormValue& v, TReader& r) {
        constexpr bool takes =
            props_detail::Takes<typename Member<M>::Value, typename props_detail::ReadOf<decltype(Read)>::Result>;
        static_assert(kOwn<M>, "Value: the member belongs to no class the table's class is built on");
        static_assert(takes, "Value: the reader's conversion gives another type than the member takes");
        if constexpr (kOwn<M> && takes) props_detail::Store<M>(Reached(c), (r.*Read)(v));
    }

    // One name of an enum type's table.
    template <auto M, const auto& Names>
    static void Enum(TComponent* c, const FormValue& v, TReader& r) {
        using E = typename Member<M>::Value;
        constexpr bool names = props_detail::NamesOf<E, Names>();
        static_assert(kOwn<M>, "Enum: the member belongs to no class the table's class is built on");
        static_assert(std::is_enum_v<E>, "Enum: names of an enum set a member that takes the enum type");
        static_assert(!std::is_enum_v<E> || names, "Enum: the names are of another type than the enum the member takes");
        if constexpr (kOwn<M> && std::is_enum_v<E> && names)
            props_detail::Store<M>(Reached(c), E(r.Enum(v, Names)));
    }

    // A set of names, a bit per name's value.
    template <auto M, const auto& Names>
    static void Set(TComponent* c, const FormValue& v, TReader& r) {
        constexpr bool bits = std::same_as<typename Member<M>::Value, unsigned>;
        static_assert(kOwn<M>, "Set: the member belongs to no class the table's class is built on");
        static_assert(bits, "Set: a set of names sets a member that takes unsigned bits");
        if constexpr (kOwn<M> && bits) props_detail::Store<M>(Reached(c), r.Set(v, Names));
    }

    // A handler of the root, bound by the event's own signature; the event
    // is a std::function field or the setter of one.
    template <auto M>
    static void Event(TComponent* c, const FormValue& v, TReader& r) {
        using Ev = props_detail::EventOf<typename Member<M>::Value>;
        static_assert(kOwn<M>, "Event: the member belongs to no class the table's class is built on");
        static_assert(Ev::is, "Event: the member is no std::function field nor the setter of one");
        if constexpr (kOwn<M> && Ev::is) props_detail::Store<M>(Reached(c), r.Method<typename Ev::Signature>(v));
    }

    // An entry with code of its own, written as a lambda without captures
    // that takes the component as Owner& (or as auto&).
    template <class F>
    static constexpr auto Code(F) -> void (*)(TComponent*, const FormValue&, TReader&) {
        constexpr bool stateless = std::is_empty_v<F> && std::default_initializable<F>;
        constexpr bool takes = std::invocable<F, Owner&, const FormValue&, TReader&>;
        static_assert(stateless, "Code: the lambda captures nothing");
        static_assert(takes, "Code: the lambda takes (Owner&, const FormValue&, TReader&), Owner the table's class");
        return [](TComponent* c, const FormValue& v, TReader& r) {
            if constexpr (stateless && takes) F{}(*static_cast<Owner*>(c), v, r);
        };
    }
};
