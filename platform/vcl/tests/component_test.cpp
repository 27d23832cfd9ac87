#include "test_components.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ComponentTest : public ::testing::Test {
  protected:
    void SetUp() override { EventLog().clear(); }
};

TEST_F(ComponentTest, OwnerFreesOwnedComponentsLastCreatedFirst) {
    auto root = std::make_unique<TTestComp>(nullptr);
    root->SetName("Root");
    for (const char* n : {"A", "B", "C"})
        (new TTestComp(root.get()))->SetName(n);
    auto* nested = new TTestComp(root->FindComponent("B"));
    nested->SetName("BB");
    ASSERT_EQ(root->ComponentCount(), 3);
    EXPECT_EQ(root->FindComponent("b")->ComponentIndex(), 1);

    delete root->FindComponent("A"); // a freed component leaves its owner
    EXPECT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->FindComponent("A"), nullptr);

    EventLog().clear();
    root.reset();
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"destroy Root", "destroy C", "destroy B", "destroy BB"}));
}

TEST_F(ComponentTest, DestroyingStateReachesOwnedComponents) {
    struct Probe : TTestComp {
        Probe(TComponent* owner, bool& seen) : TTestComp(owner), sawDestroying(seen) {}
        ~Probe() override { sawDestroying = ComponentState().Contains(csDestroying); }
        bool& sawDestroying;
    };
    bool seen = false;
    auto* root = new TTestComp(nullptr);
    new Probe(root, seen);
    delete root;
    EXPECT_TRUE(seen);
}

TEST_F(ComponentTest, NamesAreValidatedAndUniqueWithinTheOwner) {
    TTestComp root(nullptr);
    auto* a = new TTestComp(&root);
    a->SetName("Button1");
    auto* b = new TTestComp(&root);
    try {
        b->SetName("BUTTON1");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named BUTTON1 already exists");
    }
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("Button2");
    a->SetName("button1"); // renaming to a different case of its own name is fine
    EXPECT_EQ(root.FindComponent("BUTTON2"), b);
}

TEST_F(ComponentTest, FreeNotificationClearsReferences) {
    TTestComp root(nullptr);
    auto* a = new TTestComp(&root);
    auto* other = new TTestComp(nullptr); // owned elsewhere: only FreeNotification tells a
    a->SetBuddy(other);
    delete other;
    EXPECT_EQ(a->GetBuddy(), nullptr);

    auto* sibling = new TTestComp(&root); // owned by the same owner: the owner's notification tells a
    a->SetBuddy(sibling);
    delete sibling;
    EXPECT_EQ(a->GetBuddy(), nullptr);

    auto* b = new TTestComp(nullptr);
    b->SetBuddy(a); // and when the referrer goes first, nothing dangles on a's side
    delete b;
    SUCCEED();
}

TEST_F(ComponentTest, PublishedPropertiesListParentsFirstAndRepublishedKeepTheirPlace) {
    TClass cls = TTestComp::StaticClass();
    ASSERT_GE(cls->Props.size(), 2u);
    EXPECT_EQ(cls->Props[0]->Name, "Tag"); // TComponent's
    EXPECT_EQ(cls->Props[1]->Name, "Number");
    EXPECT_EQ(cls->FindProp("onping")->Kind, tkMethod);
    EXPECT_TRUE(cls->InheritsFrom(TPersistent::StaticClass()));

    struct TMore : TTestComp {
        using TTestComp::TTestComp;
    };
    static const TClassInfo more("TMore", cls, {},
                                 {Prop("Number", &TTestComp::GetNumber, &TTestComp::SetNumber).Default(9),
                                  Prop("Extra", &TTestComp::GetBig, &TTestComp::SetBig)});
    ASSERT_EQ(more.Props.size(), cls->Props.size() + 1);
    EXPECT_EQ(more.Props[1]->Name, "Number");
    EXPECT_EQ(more.Props[1]->Default, 9);
    EXPECT_EQ(more.Props.back()->Name, "Extra");
}

TEST_F(ComponentTest, ClassRegistryFindsByNameIgnoringCase) {
    RegisterTestClasses();
    EXPECT_EQ(FindClass("ttestcomp"), TTestComp::StaticClass());
    EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
    try {
        FindClass("TNoSuchThing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
    }
}

TEST_F(ComponentTest, AssignBetweenUnrelatedClassesReportsBothNames) {
    TTestSub sub;
    TCollection coll(TTestItem::StaticClass());
    try {
        sub.Assign(&coll);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TCollection to a TTestSub");
    }
}

TEST(CollectionTest, ItemsKnowTheirIndexOwnerAndDisplayName) {
    struct Counting : TOwnedCollection {
        using TOwnedCollection::TOwnedCollection;
        void Update(TCollectionItem* Item) override { updates.push_back(Item); }
        std::vector<TCollectionItem*> updates;
    };
    TTestComp owner(nullptr);
    owner.SetName("List1");
    Counting coll(&owner, TTestItem::StaticClass());
    auto* a = static_cast<TTestItem*>(coll.Add());
    auto* b = static_cast<TTestItem*>(coll.Add());
    EXPECT_EQ(coll.Count(), 2);
    EXPECT_EQ(b->GetIndex(), 1);
    EXPECT_EQ(a->GetOwner(), &coll);
    EXPECT_EQ(coll.GetOwner(), &owner);
    EXPECT_EQ(a->GetDisplayName(), "(none)");
    b->SetIndex(0);
    EXPECT_EQ(coll.GetItem(0), b);
    EXPECT_EQ(a->GetIndex(), 1);

    coll.updates.clear();
    coll.BeginUpdate();
    coll.Add();
    coll.Add();
    EXPECT_TRUE(coll.updates.empty());
    coll.EndUpdate(); // one update for the batch
    EXPECT_EQ(coll.updates, std::vector<TCollectionItem*>{nullptr});

    delete a; // an item freed on its own leaves the collection
    EXPECT_EQ(coll.Count(), 3);
    EXPECT_THROW(coll.GetItem(3), EListError);
    coll.Delete(0);
    EXPECT_EQ(coll.Count(), 2);
}

} // namespace
