// Host tests of the component model and the form reader, on a few tiny fake
// component classes: ownership and notifications, building a tree from form
// text, the load errors and where they point, and the Loaded order.
#include "ui/FormReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace {

// What happened, in order: "Loaded A", "free B", ... shared by the fakes.
std::vector<std::string> g_log;

// Stands in for a real component. Its property table covers the kinds of entry the reader must
// handle: plain values, a dotted name, a reference and events. It also records what happens to it,
// partly in its own fields and partly in g_log, where the order across several objects can be
// compared.
class TFake : public TComponent {
public:
    using TComponent::TComponent;
    // This body runs before the base destructor, which frees the owned components, so an owner's
    // line comes before those of its children.
    ~TFake() override { g_log.push_back("free " + Name()); }
    const char* ClassName() const noexcept override { return "TFake"; }

    int value = 0;
    std::string title;
    int sizeWidth = 0;
    TComponent* buddy = nullptr;
    TComponent* parent = nullptr;
    TNotifyEvent OnPing;
    // OnCount takes a reference and OnAsk returns a value, so that Method is tried with signatures
    // other than the plain notification.
    std::function<void(TObject*, int&)> OnCount;
    std::function<std::string(TObject*, int)> OnAsk;
    // Both flags are written only by the Value setter; they stay false on a component whose text
    // sets no Value.
    bool loadingWhenSet = false;
    bool readingWhenSet = false;
    // Every notification received, in order. The component may be freed by the time a test looks,
    // so the pointer is for comparing only.
    std::vector<std::pair<TComponent*, TOperation>> heard;

    // Chained to the table of TComponent, which is how inherited properties such as Tag are found.
    static const TPropTable& ClassProps() {
        static const TPropTable t(&TComponent::ClassProps(), {
            {"Value", [](TComponent* c, const FormValue& v, TReader& r) {
                 auto* f = static_cast<TFake*>(c);
                 f->value = r.Integer(v);
                 f->loadingWhenSet = f->HasState(csLoading);
                 f->readingWhenSet = f->HasState(csReading);
             }},
            {"Title", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TFake*>(c)->title = r.String(v); }},
            {"Size.Width", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TFake*>(c)->sizeWidth = r.Integer(v); }},
            {"Buddy", [](TComponent* c, const FormValue& v, TReader& r) {
                 auto* f = static_cast<TFake*>(c);
                 // Runs only after the whole tree is read. Keeping the bare pointer f works
                 // because the root owns the component until then.
                 r.Reference(v, [f](TComponent* target) { f->buddy = target; });
             }},
            {"OnPing", [](TComponent* c, const FormValue& v, TReader& r) { static_cast<TFake*>(c)->OnPing = r.Method<void(TObject*)>(v); }},
            {"OnCount", [](TComponent* c, const FormValue& v, TReader& r) {
                 static_cast<TFake*>(c)->OnCount = r.Method<void(TObject*, int&)>(v);
             }},
            {"OnAsk", [](TComponent* c, const FormValue& v, TReader& r) {
                 static_cast<TFake*>(c)->OnAsk = r.Method<std::string(TObject*, int)>(v);
             }},
        });
        return t;
    }
    const TPropTable& Props() const override { return ClassProps(); }
    // Only records the parent, so that tests can compare it with the nesting in the text.
    void SetParentComponent(TComponent* p) override { parent = p; }

    void Loaded() override {
        // A reference must be resolved before anybody's Loaded runs.
        g_log.push_back("Loaded " + Name() + (buddy ? " buddy=" + buddy->Name() : "") +
                        (HasState(csReading) ? " reading" : ""));
        TComponent::Loaded();
    }

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        heard.push_back({c, op});
        // Without this, buddy would keep pointing at a freed component; the free notification
        // tests check exactly this line's effect.
        if (op == opRemove && c == buddy) buddy = nullptr;
    }
};

// Adds nothing but a type and a class name of its own, which lets a test offer a TFake for a field
// that wants a TFakeBox.
class TFakeBox : public TFake {
public:
    using TFake::TFake;
    const char* ClassName() const noexcept override { return "TFakeBox"; }
};

// The only fake with a published table, and therefore the one that can be read as a form with
// fields and handlers.
class TFakeRoot : public TFake {
public:
    using TFake::TFake;
    const char* ClassName() const noexcept override { return "TFakeRoot"; }

    TFake* Alpha = nullptr;
    TFakeBox* Box = nullptr;
    int pings = 0;

    void Ping(TObject*) { ++pings; }
    void Count(TObject*, int& n) { n += 10; }
    std::string Ask(TObject*, int n) { return "#" + std::to_string(n); }

    const TPublished* Published() const noexcept override {
        // Shared by all instances: it holds member pointers, and the reader passes in the root to
        // assign a field or bind a method.
        static const TPublished p = TPublished()
                                        .Field("Alpha", &TFakeRoot::Alpha)
                                        .Field("Box", &TFakeRoot::Box)
                                        .Method("Ping", &TFakeRoot::Ping)
                                        .Method("Count", &TFakeRoot::Count)
                                        .Method("Ask", &TFakeRoot::Ask);
        return &p;
    }
};

class FormReaderTest : public ::testing::Test {
protected:
    // TFakeRoot is not registered, because a root is made by the caller and never through a
    // factory. Running this again for the second suite is harmless, as it stores the same
    // factories under the same names.
    static void SetUpTestSuite() {
        RegisterClass<TFake>("TFake");
        RegisterClass<TFakeBox>("TFakeBox");
    }
    // Components freed by an earlier test have left their lines in the shared log.
    void SetUp() override { g_log.clear(); }
};

using ComponentTest = FormReaderTest;

// The resource name given here is the one the error tests look for in the messages.
TOwnedObject<TFakeRoot> Read(const std::string& text) {
    TOwnedObject<TFakeRoot> root(new TFakeRoot(nullptr));
    ReadComponentText(root.get(), text, "TFAKEROOT");
    return root;
}

// ---------------------------------------------------------------------------
// The component model

TEST_F(ComponentTest, OwnerFreesWhatItOwnsNewestFirst) {
    auto* top = new TFake(nullptr);
    top->SetName("Top");
    auto* a = new TFake(top);
    a->SetName("A");
    auto* b = new TFake(top);
    b->SetName("B");
    auto* c = new TFake(a);  // grandchild, freed with A
    c->SetName("C");
    FreeObject(top);
    // B is newer than A and goes first. C belongs to A, so it is freed while A is being destroyed,
    // after A's own line.
    EXPECT_EQ(g_log, (std::vector<std::string>{"free Top", "free B", "free A", "free C"}));
}

TEST_F(ComponentTest, EachComponentsBeforeDestructionRunsWhileItIsWholeFirstOwnerThenOwnedNewestFirst) {
    // Logs from its derived part, which its own destructor takes down first.
    class TWatched : public TFake {
    public:
        using TFake::TFake;
        // Clears the note, so a BeforeDestruction that ran only after this destructor would log a
        // line without " whole".
        ~TWatched() override { m_note.clear(); }
        void BeforeDestruction() noexcept override {
            TFake::BeforeDestruction();
            g_log.push_back("before " + Name() + m_note + (HasState(csDestroying) ? ", destroying" : ""));
        }

    private:
        std::string m_note = " whole";
    };
    auto* top = new TWatched(nullptr);
    top->SetName("Top");
    (new TWatched(top))->SetName("A");
    (new TWatched(top))->SetName("B");
    FreeObject(top);
    // Each component gets its call just before its own destructor: B hears nothing until Top's
    // destructor body has already run.
    EXPECT_EQ(g_log, (std::vector<std::string>{"before Top whole, destroying", "free Top", "before B whole, destroying",
                                               "free B", "before A whole, destroying", "free A"}));
}

// Each pair is tried as siblings under one owner. The empty name never clashes, so any number of
// components may stay unnamed.
TEST_F(ComponentTest, NamesAreUniqueWithinOneOwnerRegardlessOfCase) {
    struct Case {
        const char* first;
        const char* second;
        bool clash;
    } cases[] = {{"Button1", "Button1", true}, {"Button1", "BUTTON1", true}, {"okbutton", "OKButton", true},
                 {"Button1", "Button2", false}, {"Button1", "", false}};
    for (const Case& k : cases) {
        TFake owner(nullptr);
        auto* x = new TFake(&owner);
        x->SetName(k.first);
        auto* y = new TFake(&owner);
        if (k.clash) {
            EXPECT_THROW(y->SetName(k.second), EComponentError) << k.first << " / " << k.second;
            // A refused name must not stick; the component keeps the empty name it had.
            EXPECT_EQ(y->Name(), "") << k.second;
        } else {
            EXPECT_NO_THROW(y->SetName(k.second)) << k.first << " / " << k.second;
        }
        // In another owner the same name is fine.
        TFake other(nullptr);
        auto* z = new TFake(&other);
        EXPECT_NO_THROW(z->SetName(k.first)) << k.first;
    }
}

// The names differ in case only, and the clash arises on insertion instead of in SetName.
TEST_F(ComponentTest, InsertingANamedComponentIntoAnOwnerWithThatNameFails) {
    TFake owner(nullptr);
    (new TFake(&owner))->SetName("Same");
    TFake loose(nullptr);
    loose.SetName("SAME");
    EXPECT_THROW(owner.InsertComponent(&loose), EComponentError);
    // The owner must be left unset. Had the failed insertion kept the component, the owner would
    // later free an object that lives on the stack.
    EXPECT_EQ(loose.Owner(), nullptr);
}

TEST_F(ComponentTest, FindComponentIgnoresCaseAndOnlySearchesOwnedComponents) {
    TFake owner(nullptr);
    auto* a = new TFake(&owner);
    a->SetName("HeadLabel");
    auto* deep = new TFake(a);
    deep->SetName("Deep");
    EXPECT_EQ(owner.FindComponent("HeadLabel"), a);
    EXPECT_EQ(owner.FindComponent("headlabel"), a);
    EXPECT_EQ(owner.FindComponent("HEADLABEL"), a);
    // Deep is owned by HeadLabel, not by owner, and the search does not go down into owned
    // components.
    EXPECT_EQ(owner.FindComponent("Deep"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // The start of a name is not a match.
    EXPECT_EQ(owner.FindComponent("Head"), nullptr);
}

// buddy is set directly, so the notification is the only thing that can clear it. Neither
// component has an owner, which means no other link could deliver the news.
TEST_F(ComponentTest, FreeNotificationClearsAPointerWhicheverSideGoesFirst) {
    for (bool watcherSubscribes : {true, false}) {
        auto* watcher = new TFake(nullptr);
        auto* target = new TFake(nullptr);
        watcher->buddy = target;
        // Either side may ask; the link works both ways.
        if (watcherSubscribes) target->FreeNotification(watcher);
        else watcher->FreeNotification(target);
        FreeObject(target);
        EXPECT_EQ(watcher->buddy, nullptr) << "watcherSubscribes=" << watcherSubscribes;
        // The watcher going next must not touch the freed target (ASan).
        FreeObject(watcher);
    }
    // The other direction: the watcher goes first, the target must not call it.
    auto* watcher = new TFake(nullptr);
    auto* target = new TFake(nullptr);
    // Here the pointer sits on the component that was asked to notify, which shows that the link
    // also carries news the other way.
    target->buddy = watcher;
    watcher->FreeNotification(target);
    FreeObject(watcher);
    EXPECT_EQ(target->buddy, nullptr);
    FreeObject(target);
}

TEST_F(ComponentTest, AnAliveTokenTurnsFalseWhenItsComponentIsFreedByWhoeverFreesIt) {
    auto* owner = new TFake(nullptr);
    auto* owned = new TFake(owner);
    // Two tokens watch the same component, to show that each of them learns of its end.
    const TComponent::TAlive ownerAlive(*owner), ownedAlive(*owned), again(*owned);
    EXPECT_TRUE(ownerAlive);
    EXPECT_TRUE(ownedAlive);
    FreeObject(owner);  // takes what it owns with it
    EXPECT_FALSE(ownerAlive);
    EXPECT_FALSE(ownedAlive);
    EXPECT_FALSE(again);
}

// The counterpart of the test above for undoing a link: it is made from one side and removed from
// either.
TEST_F(ComponentTest, RemoveFreeNotificationUndoesTheLinkFromEitherSide) {
    for (bool watcherRemoves : {true, false}) {
        auto* watcher = new TFake(nullptr);
        auto* target = new TFake(nullptr);
        target->FreeNotification(watcher);
        if (watcherRemoves) watcher->RemoveFreeNotification(target);
        else target->RemoveFreeNotification(watcher);
        FreeObject(target);
        // With no owner and no link left, nothing may reach the watcher, so its whole record must
        // be empty.
        EXPECT_TRUE(watcher->heard.empty()) << "watcherRemoves=" << watcherRemoves;
        // Nor may the watcher, going next, touch the freed target (ASan).
        FreeObject(watcher);
    }
}

// c is inserted after sibling and freed before it, so both the owner and a remaining sibling can
// be asked what they heard.
TEST_F(ComponentTest, OwnerHearsInsertAndRemoveOfItsComponents) {
    TFake owner(nullptr);
    auto* sibling = new TFake(&owner);
    auto* c = new TFake(&owner);
    FreeObject(c);
    // Counts instead of searching, so that a notification delivered twice fails as well. c is
    // already freed here; only its address is compared.
    auto heardOf = [&](TFake* who, TOperation op) {
        int n = 0;
        for (auto& [comp, o] : who->heard)
            if (comp == c && o == op) ++n;
        return n;
    };
    EXPECT_EQ(heardOf(&owner, opInsert), 1);
    EXPECT_EQ(heardOf(&owner, opRemove), 1);
    EXPECT_EQ(heardOf(sibling, opRemove), 1);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

// ---------------------------------------------------------------------------
// Reading a form

const char kForm[] = R"(object Root: TFakeRoot
  Value = 7
  object Alpha: TFake
    Value = 42
    Title = 'It''s'#13#10'two'
    Size.Width = 120
    OnPing = Ping
    OnCount = Count
    OnAsk = Ask
  end
  object Box: TFakeBox
    object Inner: TFake
      Tag = 5
    end
  end
end
)";

TEST_F(FormReaderTest, BuildsTheTreeByClassNameWithPropertiesEventsAndFields) {
    auto root = Read(kForm);
    EXPECT_EQ(root->Name(), "Root");
    EXPECT_EQ(root->value, 7);
    // Alpha, Box and Inner. Inner counts although it is nested in Box, because nesting decides the
    // parent and not the owner. It has no published field, which is no error.
    ASSERT_EQ(root->ComponentCount(), 3);  // everything is owned by the root
    ASSERT_NE(root->Alpha, nullptr);
    ASSERT_NE(root->Box, nullptr);
    EXPECT_EQ(root->Alpha, root->FindComponent("Alpha"));
    EXPECT_EQ(root->Box, root->FindComponent("Box"));
    EXPECT_STREQ(root->Box->ClassName(), "TFakeBox");
    auto* inner = dynamic_cast<TFake*>(root->FindComponent("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Owner(), root.get());
    // Parent is the component it was nested in.
    EXPECT_EQ(root->Alpha->parent, root.get());
    EXPECT_EQ(inner->parent, root->Box);
    EXPECT_EQ(inner->Tag(), 5);  // inherited from TComponent's table
    EXPECT_EQ(root->Alpha->value, 42);
    // The doubled quote in the text stands for one quote, and #13#10 for carriage return and line
    // feed.
    EXPECT_EQ(root->Alpha->title, "It's\r\ntwo");
    EXPECT_EQ(root->Alpha->sizeWidth, 120);
    // Events call the root's methods.
    ASSERT_TRUE(root->Alpha->OnPing);
    root->Alpha->OnPing(root->Alpha);
    root->Alpha->OnPing(root->Alpha);
    EXPECT_EQ(root->pings, 2);
    ASSERT_TRUE(root->Alpha->OnCount);
    int n = 1;
    root->Alpha->OnCount(root->Alpha, n);
    // Count adds 10 to the caller's variable: 1 becomes 11, so the argument really went by
    // reference.
    EXPECT_EQ(n, 11);
    // A handler may answer a value.
    ASSERT_TRUE(root->Alpha->OnAsk);
    EXPECT_EQ(root->Alpha->OnAsk(root->Alpha, 12), "#12");
}

// Covers the class of the root, the class and field of the child, a property, an event and its
// handler, each written in another case than declared.
TEST_F(FormReaderTest, NamesOfClassesPropertiesAndHandlersIgnoreCase) {
    auto root = Read("object root: tfakeroot\n  object alpha: TFAKE\n    VALUE = 3\n    onping = PING\n  end\nend\n");
    ASSERT_NE(root->Alpha, nullptr);
    EXPECT_EQ(root->Alpha->value, 3);
    ASSERT_TRUE(root->Alpha->OnPing);
}

// One form text that must fail, with the line, counted from 1, that the message has to name.
struct ErrorCase {
    const char* what;
    std::string text;
    int line;
    const char* mentions;  // a word the message must contain
};

TEST_F(FormReaderTest, EveryLoadErrorIsAnEReadErrorNamingResourceAndLine) {
    const std::string head = "object Root: TFakeRoot\n  object Alpha: TFake\n";  // lines 1-2
    const ErrorCase cases[] = {
        {"unknown class", "object Root: TFakeRoot\n  object X: TNoSuchClass\n  end\nend\n", 2, "TNoSuchClass"},
        {"unknown property", head + "    Colour = 5\n  end\nend\n", 3, "Colour"},
        {"unknown dotted property", head + "    Size.Depth = 5\n  end\nend\n", 3, "Size.Depth"},
        {"unknown property on the root", "object Root: TFakeRoot\n\n  Nope = 1\nend\n", 3, "Nope"},
        {"unknown handler", head + "    OnPing = Pong\n  end\nend\n", 3, "Pong"},
        {"handler with the wrong signature", head + "    OnPing = Count\n  end\nend\n", 3, "Count"},
        {"handler with the wrong result", head + "    OnAsk = Ping\n  end\nend\n", 3, "Ping"},
        {"field of the wrong class", "object Root: TFakeRoot\n  object Box: TFake\n  end\nend\n", 2, "Box"},
        {"value of the wrong kind", head + "    Value = 'seven'\n  end\nend\n", 3, "integer"},
        {"reference to nothing", head + "    Buddy = Nobody\n  end\nend\n", 3, "Nobody"},
        {"duplicate name", head + "  end\n  object ALPHA: TFake\n  end\nend\n", 4, "ALPHA"},
        {"root of another class", "object Root: TFake\nend\n", 1, "TFake"},
    };
    for (const ErrorCase& k : cases) {
        std::string where = "TFAKEROOT(" + std::to_string(k.line) + ")";
        try {
            Read(k.text);
            // Does not stop the test; the loop goes on to the next case.
            ADD_FAILURE() << k.what << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(where), std::string::npos) << k.what << ": " << e.Message();
            EXPECT_NE(e.Message().find(k.mentions), std::string::npos) << k.what << ": " << e.Message();
        } catch (const std::exception& e) {
            // An error of another type would lack the position that callers rely on, so it counts
            // as a failure too.
            ADD_FAILURE() << k.what << ": not an EReadError: " << e.what();
        }
    }
}

// The three cases fail at different stages: before a child exists, after one child has been read
// completely, and while references are resolved with the tree complete.
TEST_F(FormReaderTest, AFailedReadLeavesNothingLoadingOrReading) {
    const ErrorCase cases[] = {
        {"bad root property", "object Root: TFakeRoot\n  Nope = 1\n  object Alpha: TFake\n  end\nend\n", 2, "Nope"},
        {"bad child property",
         "object Root: TFakeRoot\n  object Alpha: TFake\n    Value = 1\n  end\n  object Box: TFakeBox\n    Colour = 5\n"
         "  end\nend\n",
         6, "Colour"},
        {"unresolved reference", "object Root: TFakeRoot\n  object Alpha: TFake\n    Buddy = Nobody\n  end\nend\n", 3,
         "Nobody"},
    };
    for (const ErrorCase& k : cases) {
        // Not made through Read, because the root must outlive the exception to be examined.
        TFakeRoot root(nullptr);
        try {
            ReadComponentText(&root, k.text, "TFAKEROOT");
            ADD_FAILURE() << k.what << ": no error";
        } catch (const EReadError& e) {
            const std::string where = "TFAKEROOT(" + std::to_string(k.line) + ")";
            EXPECT_NE(e.Message().find(where), std::string::npos) << k.what << ": " << e.Message();
            EXPECT_NE(e.Message().find(k.mentions), std::string::npos) << k.what << ": " << e.Message();
        }
        // The root owns every component of the form, however deeply nested, so this list covers
        // the whole tree.
        std::vector<TComponent*> all{&root};
        for (int i = 0; i < root.ComponentCount(); ++i) all.push_back(root.Components(i));
        for (TComponent* c : all) {
            EXPECT_FALSE(c->HasState(csLoading)) << k.what << ": " << c->Name() << " is still loading";
            EXPECT_FALSE(c->HasState(csReading)) << k.what << ": " << c->Name() << " is still reading";
        }
        // rfind with position 0 tests whether the line starts with "Loaded". Lines about freed
        // components are ignored.
        EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& l) { return l.rfind("Loaded", 0) == 0; }), 0)
            << k.what << ": Loaded ran after a failed read";
        // The root is freed only after this, at the end of the pass, so its "free" lines reach the
        // next pass, where they do not count.
        g_log.clear();
    }
}

TEST_F(FormReaderTest, ReferencesResolveBeforeAnyLoadedAndLoadedRunsInLoadOrder) {
    // First refers forward to Last, Last back to First.
    auto root = Read(R"(object Root: TFakeRoot
  Buddy = Last
  object First: TFake
    Buddy = Last
  end
  object Box: TFakeBox
    object Last: TFake
      Buddy = First
    end
  end
end
)");
    // The order is that of the text, each parent before its children. Root and First already have
    // their buddy, although Last is created after both.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Loaded Root buddy=Last", "Loaded First buddy=Last", "Loaded Box",
                                               "Loaded Last buddy=First"}));
}

// The root is not among its own components, so this goes through the separate comparison in
// TReader::Reference.
TEST_F(FormReaderTest, ALinkToTheRootItselfResolves) {
    auto root = Read("object Root: TFakeRoot\n  object Alpha: TFake\n    Buddy = Root\n  end\nend\n");
    EXPECT_EQ(root->Alpha->buddy, root.get());
}

TEST_F(FormReaderTest, CsLoadingIsSetWhileReadingAndClearedAfterwards) {
    auto root = Read("object Root: TFakeRoot\n  Value = 1\n  object Alpha: TFake\n    Value = 2\n  end\nend\n");
    // The cast gives both list elements the same type, which the braced list needs. Both objects
    // set Value in the text, since only that setter records the flags.
    for (TFake* c : {static_cast<TFake*>(root.get()), root->Alpha}) {
        EXPECT_TRUE(c->loadingWhenSet) << c->Name();
        EXPECT_TRUE(c->readingWhenSet) << c->Name();
        EXPECT_FALSE(c->HasState(csLoading)) << c->Name();
        EXPECT_FALSE(c->HasState(csReading)) << c->Name();
    }
}

}  // namespace
