// Property-table entries the compiler must refuse. CMake compiles this file
// once per REFUSE_* case and expects that case's own static_assert; with no
// case it compiles, so a refusal is the wrong entry's and nothing else's.
#include "ui/Props.h"

enum TDial { dkOff, dkHigh };
constexpr TEnumName kDials[] = {{"dkOff", dkOff}, {"dkHigh", dkHigh}};
// The values are plain ints, so these names carry int's type tag. That suits a set, but Enum
// refuses them for TDial.
constexpr TEnumName kSides[] = {{"sdLeft", 0}, {"sdRight", 1}};
enum TLamp { lpOff, lpOn };
// The numbers equal those of kDials; only the enum type differs, so a refusal must come from the
// type tag.
constexpr TEnumName kLamps[] = {{"lpOff", lpOff}, {"lpOn", lpOn}};

class TGauge : public TComponent {
public:
    using TComponent::TComponent;
    void SetLevel(int) {}
    void SetDial(TDial) {}
    void SetSides(unsigned) {}
    TNotifyEvent OnTrip;
    static const TPropTable& ClassProps();
};

// SetScale belongs to a class built on TGauge, not to one TGauge is built on. A plain TGauge has
// no such member, so its table must not name it.
class TBigGauge : public TGauge {
public:
    using TGauge::TGauge;
    void SetScale(int) {}
};

// SetLevel has the same name and signature as TGauge's, which leaves the class as the only reason
// to refuse it.
class TOtherComponent : public TComponent {
public:
    using TComponent::TComponent;
    void SetLevel(int) {}
};

const TPropTable& TGauge::ClassProps() {
    using P = TProps<TGauge>;
    // The unconditional entries cover each kind and must always compile; a REFUSE_* case adds one
    // wrong entry after them.
    static const TPropTable t(&TComponent::ClassProps(), {
        {"Level", P::Value<&TGauge::SetLevel, &TReader::Integer>},
        {"Dial", P::Enum<&TGauge::SetDial, kDials>},
        {"Sides", P::Set<&TGauge::SetSides, kSides>},
        {"OnTrip", P::Event<&TGauge::OnTrip>},
        {"Any", P::Code([](TGauge&, const FormValue&, TReader&) {})},
#if defined(REFUSE_OTHER_CLASS)
        {"Level", P::Value<&TOtherComponent::SetLevel, &TReader::Integer>},
#elif defined(REFUSE_DERIVED_CLASS)
        {"Scale", P::Value<&TBigGauge::SetScale, &TReader::Integer>},
#elif defined(REFUSE_CONVERSION)
        {"Level", P::Value<&TGauge::SetLevel, &TReader::Boolean>},
#elif defined(REFUSE_ENUM)
        {"Level", P::Enum<&TGauge::SetLevel, kDials>},
#elif defined(REFUSE_ENUM_NAMES)
        {"Dial", P::Enum<&TGauge::SetDial, kLamps>},
#elif defined(REFUSE_NUMBER_NAMES)
        {"Dial", P::Enum<&TGauge::SetDial, kSides>},
#elif defined(REFUSE_SET)
        {"Dial", P::Set<&TGauge::SetDial, kSides>},
#elif defined(REFUSE_EVENT)
        {"OnTrip", P::Event<&TGauge::SetLevel>},
#elif defined(REFUSE_CODE_CLASS)
        {"Any", P::Code([](TBigGauge&, const FormValue&, TReader&) {})},
#elif defined(REFUSE_CODE_CAPTURE)
        {"Any", P::Code([n = 0](TGauge&, const FormValue&, TReader&) { (void)n; })},
#endif
    });
    return t;
}
