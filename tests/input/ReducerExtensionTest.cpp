/*
 * Folds a stream of reducer functions into a stream of states and compares what subscribers
 * receive. A test pushes lambdas into a Subject, and each state that Reduce publishes lands in a
 * vector. The initial value only seeds the fold and is not published itself. The running state
 * belongs to each subscription, not to the stream they share.
 */
#include "input/ReducerExtension.h"

#include "engine/rx/Subject.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Zu::Reactive::Reducer;
using Zu::Reactive::ReducerExtension;

TEST(ReducerExtensionTest, EachReducerIsAppliedToTheStateAndTheInitialIsNotPublished) {
    eng::rx::Subject<Reducer<int>> reducers;
    std::vector<int> states;
    auto subscription =
        ReducerExtension::Reduce(reducers.AsObservable(), 3).Subscribe([&](int s) { states.push_back(s); });
    EXPECT_THAT(states, IsEmpty());
    reducers.OnNext([](const int& state) { return state + 1; });
    reducers.OnNext([](const int& state) { return state * 2; });
    EXPECT_THAT(states, ElementsAre(4, 8));
    subscription.Dispose();
}

TEST(ReducerExtensionTest, EmptyStreamPublishesNothingAndEverySubscriberStartsFromTheInitial) {
    eng::rx::Subject<Reducer<int>> reducers;
    const auto stateStream = ReducerExtension::Reduce(reducers.AsObservable(), 10);
    std::vector<int> first;
    std::vector<int> second;
    auto a = stateStream.Subscribe([&](int s) { first.push_back(s); });
    reducers.OnCompleted();
    EXPECT_THAT(first, IsEmpty());

    eng::rx::Subject<Reducer<int>> more;
    const auto counted = ReducerExtension::Reduce(more.AsObservable(), 10);
    auto b = counted.Subscribe([&](int s) { first.push_back(s); });
    more.OnNext([](const int& s) { return s + 5; });
    // c joins after the first reducer, so its own fold starts from 10 and it sees only the second
    // one: 10 + 5 = 15, while b goes on from 15 to 20.
    auto c = counted.Subscribe([&](int s) { second.push_back(s); });
    more.OnNext([](const int& s) { return s + 5; });
    EXPECT_THAT(first, ElementsAre(15, 20));
    EXPECT_THAT(second, ElementsAre(15));
    a.Dispose();
    b.Dispose();
    c.Dispose();
}

} // namespace
