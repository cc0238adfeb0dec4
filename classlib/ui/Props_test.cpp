// Host tests of the typed property-table entries (Props.h): each kind of
// entry stores the value the reader made through the member it names. The
// entries the compiler refuses are Props_compile_test.cpp's.
#include "ui/Props.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

enum TDial { dkOff, dkLow, dkHigh };
constexpr TEnumName kDials[] = {{"dkOff", dkOff}, {"dkLow", dkLow}, {"dkHigh", dkHigh}};
// For a set the value is a bit number: sdLeft is bit 0 and sdRight is bit 2.
constexpr TEnumName kSides[] = {{"sdLeft", 0}, {"sdTop", 1}, {"sdRight", 2}};

// A part of a gauge, reached through Look() as the font is through Font().
struct TLook {
    int tint = 0;
    std::string face;
    void SetTint(int t) { tint = t; }
};

class TGauge : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const noexcept override { return "TGauge"; }

    void SetLevel(int n) { level = n; }
    // The reader makes a std::string and the setter sees only a view of it, so the text is copied
    // before that string goes away.
    void SetCaption(std::string_view s) { caption = std::string(s); }
    void SetDial(TDial d) { dial = d; }
    void SetSides(unsigned s) { sides = s; }
    // An event can be bound through a setter too; the std::function parameter tells the entry
    // which handler signature to look up.
    void SetOnFull(TNotifyEvent e) noexcept { onFull = std::move(e); }
    TLook& Look() noexcept { return look; }

    int level = 0;
    std::string caption;
    std::string label;
    bool armed = false;
    TDial dial = dkOff;
    unsigned sides = 0;
    int limit = 0;
    TLook look;
    TNotifyEvent OnTrip;
    TNotifyEvent onFull;
    // This event returns a value and takes a second argument, so it covers signatures other than
    // TNotifyEvent's.
    std::function<std::string(TObject*, int)> OnAsk;

    // It must return a reference: the Look entries write through it into the gauge's own part, not
    // into a copy.
    static TLook& LookOf(TGauge& g) noexcept { return g.Look(); }

    static const TPropTable& ClassProps() {
        using P = TProps<TGauge>;
        using Look = TProps<TGauge, LookOf>;
        static const TPropTable t(&TComponent::ClassProps(), {
            {"Level", P::Value<&TGauge::SetLevel, &TReader::Integer>},
            {"Caption", P::Value<&TGauge::SetCaption, &TReader::String>},
            {"Label", P::Value<&TGauge::label, &TReader::String>},
            {"Armed", P::Value<&TGauge::armed, &TReader::Boolean>},
            {"Dial", P::Enum<&TGauge::SetDial, kDials>},
            {"Sides", P::Set<&TGauge::SetSides, kSides>},
            {"Look.Tint", Look::Value<&TLook::SetTint, &TReader::Color>},
            {"Look.Face", Look::Value<&TLook::face, &TReader::String>},
            {"Limit", P::Code([](TGauge& g, const FormValue& v, TReader& r) {
                 // The text gives 250, so min(250, 100) stores 100 and shows that the lambda's own
                 // code ran.
                 g.limit = std::min(r.Integer(v), 100);
             })},
            {"OnTrip", P::Event<&TGauge::OnTrip>},
            {"OnFull", P::Event<&TGauge::SetOnFull>},
            {"OnAsk", P::Event<&TGauge::OnAsk>},
        });
        return t;
    }
    // The reader gets the table through this virtual call, which is what makes the entries'
    // static_cast to TGauge hold.
    const TPropTable& Props() const override { return ClassProps(); }
};

class TGaugeRoot : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const noexcept override { return "TGaugeRoot"; }

    // Filled by name when the reader has made the component; Field() checks the class with a
    // dynamic_cast.
    TGauge* Gauge = nullptr;
    std::string heard;

    void Trip(TObject*) { heard += "trip "; }
    void Full(TObject*) { heard += "full "; }
    // Its signature has to match OnAsk's exactly, because FindMethod compares the stored
    // std::function type and gives nullptr for any other.
    std::string Ask(TObject*, int n) { return "#" + std::to_string(n); }

    const TPublished* Published() const noexcept override {
        static const TPublished p = TPublished()
                                        .Field("Gauge", &TGaugeRoot::Gauge)
                                        .Method("Trip", &TGaugeRoot::Trip)
                                        .Method("Full", &TGaugeRoot::Full)
                                        .Method("Ask", &TGaugeRoot::Ask);
        return &p;
    }
};

TEST(PropEntries, EachKindOfEntryStoresTheReadValueThroughItsMember) {
    // The text names TGauge only as a string, so the class has to be registered before the text is
    // read.
    RegisterClass<TGauge>("TGauge");
    TOwnedObject<TGaugeRoot> root(new TGaugeRoot(nullptr));
    ReadComponentText(root.get(), R"(object Root: TGaugeRoot
  object Gauge: TGauge
    Level = 3
    Caption = 'up'
    Label = 'left'
    Armed = True
    Dial = dkHigh
    Sides = [sdLeft, sdRight]
    Look.Tint = clRed
    Look.Face = 'Arial'
    Limit = 250
    OnTrip = Trip
    OnFull = Full
    OnAsk = Ask
  end
end
)",
                      "TGAUGEROOT");
    TGauge* g = root->Gauge;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->level, 3);
    EXPECT_EQ(g->caption, "up");
    EXPECT_EQ(g->label, "left");
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->dial, dkHigh);
    // Bits 0 and 2 are set, 1 + 4 = 5; sdTop's bit 1 stays clear.
    EXPECT_EQ(g->sides, 0b101u);
    // A TColor keeps red in its lowest byte.
    EXPECT_EQ(g->look.tint, 0x0000FF);
    EXPECT_EQ(g->look.face, "Arial");
    EXPECT_EQ(g->limit, 100);
    // Calling an empty std::function throws, so the test stops here if a handler was not bound.
    ASSERT_TRUE(g->OnTrip && g->onFull && g->OnAsk);
    g->OnTrip(g);
    g->onFull(g);
    // Both handlers append to the same root in call order, which shows they were bound to this
    // instance.
    EXPECT_EQ(root->heard, "trip full ");
    EXPECT_EQ(g->OnAsk(g, 7), "#7");
}

}  // namespace
