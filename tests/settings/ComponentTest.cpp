/*
 * Pins down how components own, notify and release one another. Probes write their notices and
 * their destruction to a shared log, and most tests compare it with an exact sequence, so order
 * counts as much as content. Where only later events matter, the log is cleared after the set-up.
 * Each test declares the log before its components, because their destructors still write to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Errors.h"

namespace pasdeps {
namespace {

using Log = std::vector<std::string>;

// Logs every notice it receives as "<receiver> hears <op> <component>", and
// asks the component for its kind, which is a virtual call.
class Probe : public TComponent {
public:
    Probe(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    ~Probe() override { log_.push_back(name_ + " destroyed"); }

    virtual std::string Kind() const { return "probe"; }
    const std::string& Name() const { return name_; }

    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The cast gives null once the Probe part of the component is destroyed, so a notice sent
        // that late would be logged as "?" instead of a name.
        const auto* probe = dynamic_cast<const Probe*>(component);
        log_.push_back(name_ +
                       (operation == TOperation::opInsert ? " hears insert " : " hears remove ") +
                       (probe != nullptr ? probe->Name() + " (" + probe->Kind() + ")" : "?"));
    }

private:
    std::string name_;
    Log& log_;
};

class SpecialProbe : public Probe {
public:
    using Probe::Probe;
    // Reached only while the object is still a SpecialProbe; from ~Probe on, the same virtual call
    // would give "probe".
    std::string Kind() const override { return "special"; }
};

TEST(Component, OwnerReleasesOwnedComponentsLastFirstAndTellsTheRest) {
    Log log;
    {
        auto owner = MakeComponent<Probe>("owner", log);
        owner->InsertComponent(MakeComponent<Probe>("a", log));
        owner->InsertComponent(MakeComponent<Probe>("b", log));
        EXPECT_EQ(owner->ComponentCount(), 2);
        EXPECT_EQ(owner->Components(1)->Owner(), owner.get());
        log.clear();
    }
    // The owner's own line comes first because its destructor body runs before its base class
    // releases the children. By then its Probe part is gone, so no "owner hears" line can appear.
    // When b goes, a is still there to be told; when a goes, nobody is left.
    EXPECT_EQ(log,
              (Log{"owner destroyed", "a hears remove b (probe)", "b destroyed", "a destroyed"}));
}

TEST(Component, InsertNoticeReachesTheOwnerAndEveryOwnedComponent) {
    Log log;
    auto owner = MakeComponent<Probe>("owner", log);
    owner->InsertComponent(MakeComponent<Probe>("a", log));
    owner->InsertComponent(MakeComponent<Probe>("b", log));
    // The newcomer is already among the owned components when the notice goes out, so it hears of
    // itself, and the owner hears last.
    EXPECT_EQ(log, (Log{"a hears insert a (probe)", "owner hears insert a (probe)",
                        "a hears insert b (probe)", "b hears insert b (probe)",
                        "owner hears insert b (probe)"}));
}

TEST(Component, RemoveComponentHandsOwnershipBack) {
    Log log;
    auto owner = MakeComponent<Probe>("owner", log);
    Probe* a = owner->InsertComponent(MakeComponent<Probe>("a", log));
    owner->InsertComponent(MakeComponent<Probe>("b", log));
    log.clear();

    TComponentPtr<TComponent> removed = owner->RemoveComponent(a);
    ASSERT_EQ(removed.get(), a);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(log, (Log{"a hears remove a (probe)", "b hears remove a (probe)",
                        "owner hears remove a (probe)"}));
    // The pointer is still valid here because `removed` holds the component; asking again for one
    // that is not owned gives null instead of raising.
    EXPECT_EQ(owner->RemoveComponent(a), nullptr) << "no longer owned";
    EXPECT_THROW(owner->Components(1), EListError);
}

TEST(Component, ARemovedComponentCanJoinAnotherOwner) {
    Log log;
    auto first = MakeComponent<Probe>("first", log);
    auto second = MakeComponent<Probe>("second", log);
    Probe* a = first->InsertComponent(MakeComponent<Probe>("a", log));
    auto detached = first->RemoveComponent(a);
    second->InsertComponent(std::move(detached));
    EXPECT_EQ(a->Owner(), second.get());
}

TEST(Component, FreeNotificationTellsTheReceiverWhileTheReleasedOneIsWhole) {
    Log log;
    auto receiver = MakeComponent<Probe>("receiver", log);
    auto released = MakeComponent<SpecialProbe>("released", log);
    released->FreeNotification(receiver.get());
    released->FreeNotification(receiver.get());  // a second registration adds nothing
    log.clear();

    released.reset();
    // "special" shows that the notice came before any destructor had run, and the single "hears"
    // line that the double registration counted once.
    EXPECT_EQ(log, (Log{"receiver hears remove released (special)", "released destroyed"}));
}

TEST(Component, FreeNotificationWorksBothWaysAndCanBeWithdrawn) {
    Log log;
    auto receiver = MakeComponent<Probe>("receiver", log);
    auto other = MakeComponent<Probe>("other", log);
    other->FreeNotification(receiver.get());

    // The receiver goes first: the other one learns of it and forgets it, so
    // its own release later calls nobody (a stale call would be a use after free).
    receiver.reset();
    EXPECT_EQ(log, (Log{"other hears remove receiver (probe)", "receiver destroyed"}));
    log.clear();
    other.reset();
    EXPECT_EQ(log, (Log{"other destroyed"}));

    auto third = MakeComponent<Probe>("third", log);
    auto fourth = MakeComponent<Probe>("fourth", log);
    third->FreeNotification(fourth.get());
    third->RemoveFreeNotification(fourth.get());
    log.clear();
    third.reset();
    EXPECT_EQ(log, (Log{"third destroyed"}));
}

}  // namespace
}  // namespace pasdeps
