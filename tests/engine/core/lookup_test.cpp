// Finding components by class and servers by class, through the engine's own class ids.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

using testing_support::EngineFixture;

// Classes laid out so that the part a look-up asks for does not start where the object does.
struct LookupPadding {
    virtual ~LookupPadding() = default;
    int padding = 7;
};
struct LookupPokeable {
    virtual ~LookupPokeable() = default;
    virtual int Poke() = 0;
};
class LookupPlain : public Behaviour {};
class LookupDerived : public LookupPlain {};
class LookupMixed : public LookupPadding, public Behaviour, public LookupPokeable {
  public:
    int Poke() override { return 42 + padding; }
};
class LookupOther : public Component {};

class LookupTest : public EngineFixture {};

TEST_F(LookupTest, ComponentsAreFoundByClassBaseAndInterfaceAgainAndAgain) {
    Boot();
    GameObject* o = CreateObject("Holder");
    auto* plain = o->AddComponent<LookupPlain>();
    auto* mixed = o->AddComponent<LookupMixed>();
    auto* derived = o->AddComponent<LookupDerived>();
    GameObject* empty = CreateObject("Empty");
    empty->AddComponent<LookupOther>();

    for (int round = 0; round < 2; ++round) {  // the second round reads the cached casts
        SCOPED_TRACE(round);
        EXPECT_EQ(o->GetComponent<LookupPlain>(), plain);
        EXPECT_EQ(o->GetComponent<LookupDerived>(), derived);
        EXPECT_EQ(o->GetComponent<LookupMixed>(), mixed);
        EXPECT_EQ(o->GetComponent<Behaviour>(), plain);
        EXPECT_EQ(o->GetComponents<LookupPlain>(), (std::vector<LookupPlain*>{plain, derived}));
        LookupPokeable* pokeable = o->GetComponent<LookupPokeable>();
        ASSERT_EQ(pokeable, static_cast<LookupPokeable*>(mixed));
        EXPECT_EQ(pokeable->Poke(), 49);
        EXPECT_EQ(o->GetComponent<LookupOther>(), nullptr);
        EXPECT_EQ(empty->GetComponent<LookupPlain>(), nullptr);
        EXPECT_EQ(empty->GetComponent<LookupPokeable>(), nullptr);
        EXPECT_NE(empty->GetComponent<LookupOther>(), nullptr);
        EXPECT_EQ(mixed->AsBehaviour(), static_cast<Behaviour*>(mixed));
        EXPECT_EQ(empty->GetComponent<LookupOther>()->AsBehaviour(), nullptr);
    }
}

class LookupRare : public Behaviour {};
class LookupRareKind : public LookupRare {};

// A class no live component is ends the search at once; the counts must follow components as
// they come and go, whoever goes first, and still see those on inactive objects.
TEST_F(LookupTest, ObjectsOfTypeAreFoundWhileTheirComponentsLive) {
    Boot();
    EXPECT_EQ(FindObjectOfType<LookupRare>(true), nullptr);
    GameObject* hidden = CreateObject("Hidden");
    hidden->SetActive(false);
    auto* first = hidden->AddComponent<LookupRareKind>();
    EXPECT_EQ(FindObjectOfType<LookupRare>(), nullptr);
    EXPECT_EQ(FindObjectOfType<LookupRare>(true), first);
    GameObject* shown = CreateObject("Shown");
    auto* second = shown->AddComponent<LookupRareKind>();
    EXPECT_EQ(FindObjectOfType<LookupRare>(), second);
    EXPECT_EQ(FindObjectsOfType<LookupRare>(true).size(), 2u);

    Destroy(shown);  // the newer one, the one the counts know the class by, goes first
    RunFrames(1);
    EXPECT_EQ(FindObjectOfType<LookupRare>(), nullptr);
    EXPECT_EQ(FindObjectOfType<LookupRare>(true), first);
    Destroy(hidden);
    RunFrames(1);
    EXPECT_EQ(FindObjectOfType<LookupRare>(true), nullptr);
    EXPECT_TRUE(FindObjectsOfType<LookupRare>(true).empty());
    EXPECT_TRUE(FindObjectsOfType<LookupOther>(true).empty());
}

struct LookupServer : Server {};
struct LookupSpecialServer : LookupServer {};
struct LookupUnusedServer : Server {};

TEST_F(LookupTest, AServerIsFoundOnceAddedAndByItsBaseClass) {
    Boot();
    EXPECT_EQ(engine().FindServer<LookupServer>(), nullptr);
    auto& special = engine().AddServer(std::make_unique<LookupSpecialServer>());
    EXPECT_EQ(engine().FindServer<LookupServer>(), &special);  // not the null seen before
    EXPECT_EQ(engine().FindServer<LookupSpecialServer>(), &special);
    EXPECT_EQ(engine().FindServer<LookupUnusedServer>(), nullptr);
    engine().AddServer(std::make_unique<LookupServer>());
    EXPECT_EQ(engine().FindServer<LookupServer>(), &special);  // the first one still
}

}  // namespace
}  // namespace engine
