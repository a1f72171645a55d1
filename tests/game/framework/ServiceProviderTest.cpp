/*
 * Checks services that are made on first use through Instance and listed by type in a static
 * registry. Disposing such a service deletes it and takes it off the list, and DisposeAll disposes
 * whatever is listed. As the registry outlives a test, SetUp demands that it is empty and TearDown
 * clears it again. A counter of live objects shows whether the instances are really gone.
 */
#include <gtest/gtest.h>

#include "game/framework/ServiceProvider.h"

using app_system::DisposableSingleton;
using app_system::ServiceProvider;
using app_system::ServiceProviderManager;

namespace {

int gLiveServices = 0;

// N serves to make distinct types, as the instance and the registry entry are kept per type.
template <int N>
struct Service : ServiceProvider<Service<N>> {
    Service() { ++gLiveServices; }
    ~Service() override { --gLiveServices; }
    int value = 0;
};
using A = Service<1>;
using B = Service<2>;
using C = Service<3>;

// Registered directly: disposing does not remove it.
struct Sticky : app_system::IDisposable {
    int disposed = 0;
    void Dispose() override { ++disposed; }
};

class ServiceProviderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ServiceProviderManager::Count(), 0); }
    void TearDown() override {
        ServiceProviderManager::DisposeAll();
        EXPECT_EQ(gLiveServices, 0);
    }
};

TEST_F(ServiceProviderTest, InstanceIsMadeOnceAndRegisteredOnce) {
    A& first = A::Instance();
    first.value = 5;
    A& second = A::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.value, 5);
    EXPECT_EQ(ServiceProviderManager::Count(), 1);
    EXPECT_TRUE(ServiceProviderManager::IsExist(typeid(A)));
    EXPECT_FALSE(ServiceProviderManager::IsExist(typeid(B)));
}

TEST_F(ServiceProviderTest, DisposeThenInstanceStartsAFreshService) {
    A::Instance().value = 5;
    // A reference from an earlier Instance call dangles after this, as the service is deleted.
    A::Instance().Dispose();
    EXPECT_FALSE(DisposableSingleton<A>::IsExist());
    EXPECT_EQ(ServiceProviderManager::Count(), 0);
    EXPECT_EQ(gLiveServices, 0);
    EXPECT_EQ(A::Instance().value, 0);
    EXPECT_EQ(ServiceProviderManager::Count(), 1);
}

TEST_F(ServiceProviderTest, DisposeAllDisposesEveryService) {
    A::Instance();
    B::Instance();
    C::Instance();
    Sticky sticky;
    ServiceProviderManager::Add(typeid(Sticky), &sticky);
    EXPECT_EQ(ServiceProviderManager::Count(), 4);
    ServiceProviderManager::DisposeAll();
    EXPECT_FALSE(DisposableSingleton<A>::IsExist());
    EXPECT_FALSE(DisposableSingleton<B>::IsExist());
    EXPECT_FALSE(DisposableSingleton<C>::IsExist());
    EXPECT_EQ(gLiveServices, 0);
    // Only the entry that does not remove itself is left.
    EXPECT_EQ(sticky.disposed, 1);
    EXPECT_EQ(ServiceProviderManager::Count(), 1);
    EXPECT_TRUE(ServiceProviderManager::IsExist(typeid(Sticky)));
    // Sticky is a local, so its entry must go before the test ends, or TearDown would dispose a
    // dead object.
    ServiceProviderManager::Remove(typeid(Sticky));
}

TEST_F(ServiceProviderTest, DisposingAServiceThatWasNeverMadeChangesNothing) {
    B::Instance();
    A unregistered;  // made directly, not through Instance
    // This object is not the registered instance, so disposing it must leave the registry and B
    // alone. It dies with the test body, before TearDown checks the counter.
    unregistered.Dispose();
    EXPECT_EQ(ServiceProviderManager::Count(), 1);
    EXPECT_TRUE(DisposableSingleton<B>::IsExist());
    EXPECT_FALSE(DisposableSingleton<A>::IsExist());
}

}  // namespace
