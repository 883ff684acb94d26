// Streams that hold a current value: behaviour subject and reactive property.

#include "engine/rx/Rx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng::rx;

// Equal values in a row both count, unlike with the property tested below: early gets 1 on
// subscribing, then 2, 2 and 3. late joins while the current value is 2, so it gets a single 2 and
// then 3, with no earlier history.
TEST(BehaviorSubject, DeliversTheCurrentValueAtSubscriptionThenEveryValue) {
    BehaviorSubject<int> subject(1);
    std::vector<int> early;
    Disposable a = subject.Subscribe([&](int v) { early.push_back(v); });
    subject.OnNext(2);
    subject.OnNext(2);
    std::vector<int> late;
    Disposable b = subject.Subscribe([&](int v) { late.push_back(v); });
    subject.OnNext(3);
    EXPECT_EQ(early, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(late, (std::vector<int>{2, 3}));
    EXPECT_EQ(subject.Value(), 3);
    a.Dispose();
    b.Dispose();
}

TEST(BehaviorSubject, CompletedSubjectReplaysNothingAndKeepsItsLastValue) {
    BehaviorSubject<int> subject(4);
    subject.OnCompleted();
    // Ignored after completion, so Value() stays 4. The subscriber that comes afterwards gets its
    // completion callback at once and no value.
    subject.OnNext(5);
    int values = 0;
    int completions = 0;
    Disposable d = subject.Subscribe([&](int) { ++values; }, [&] { ++completions; });
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(subject.Value(), 4);
}

TEST(ReactiveProperty, PublishesOnChangeOnlyAndReplaysTheCurrentValue) {
    ReactiveProperty<float> ratio(0.0f);
    std::vector<float> seen;
    Disposable d = ratio.Subscribe([&](float v) { seen.push_back(v); });
    // Equal to the current value, so nothing goes out. Of the four SetValue calls only 0.5 and 1.0
    // reach seen, after the 0.0 replayed at subscription.
    ratio.SetValue(0.0f);
    ratio.SetValue(0.5f);
    ratio.SetValue(0.5f);
    ratio.SetValue(1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(ratio.Value(), 1.0f);
    d.Dispose();
}

TEST(ReactiveProperty, ReadOnlyViewSeesValueAndChanges) {
    ReactiveProperty<std::string> name("a");
    ReadOnlyReactiveProperty<std::string> view = name.AsReadOnly();
    std::vector<std::string> seen;
    // The mapping applies to the replayed value too: "a!" is in seen before SetValue is called.
    Disposable d =
        view.Select([](const std::string& s) { return s + "!"; }).Subscribe([&](const std::string& s) {
            seen.push_back(s);
        });
    name.SetValue("b");
    EXPECT_EQ(view.Value(), "b");
    EXPECT_EQ(seen, (std::vector<std::string>{"a!", "b!"}));
    d.Dispose();
}

TEST(ReactiveProperty, FilterDropsTheReplayedValueLikeAnyOther) {
    // The level flow listens for ratio >= 1 and must not fire on the replayed 0.
    ReactiveProperty<float> ratio(0.0f);
    int completions = 0;
    Disposable d = ratio.AsObservable().Where([](float v) { return v >= 1.0f; }).Subscribe([&](float) {
        ++completions;
    });
    EXPECT_EQ(completions, 0);
    ratio.SetValue(1.2f);
    EXPECT_EQ(completions, 1);
    d.Dispose();
}

TEST(ReactiveProperty, HandlerThatChangesTheValueDuringReplayKeepsSubscribersCurrent) {
    ReactiveProperty<int> value(5);
    std::vector<int> seen;
    // The handler runs inside Subscribe and changes the property before Subscribe has returned.
    // That nested change must still reach this same subscriber: 5 is replayed and set to 3, then
    // the handler is called with 3, which fails v > 3 and ends the recursion.
    Disposable d = value.Subscribe([&](int v) {
        seen.push_back(v);
        if (v > 3) value.SetValue(3); // clamp
    });
    EXPECT_EQ(seen, (std::vector<int>{5, 3}));
    EXPECT_EQ(value.Value(), 3);
    d.Dispose();
}

TEST(ReactiveProperty, ThrowingReplayIsReportedAndTheSubscriptionStays) {
    std::vector<std::string> errors;
    // The handler refers to the local errors, so the previous one is put back before this test
    // returns.
    ErrorHandler previous = SetErrorHandler([&](const std::exception& e) { errors.emplace_back(e.what()); });
    ReactiveProperty<int> value(1);
    int calls = 0;
    // The first throw happens during the replay. It goes to the error handler instead of leaving
    // Subscribe, and the subscription stays live, so SetValue(2) calls the handler again: two
    // calls, two reports.
    Disposable d = value.Subscribe([&](int) {
        ++calls;
        throw std::runtime_error("replay");
    });
    value.SetValue(2);
    SetErrorHandler(std::move(previous));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"replay", "replay"}));
    d.Dispose();
}

TEST(ReactiveProperty, ViewOutlivesThePropertySafely) {
    Disposable d;
    std::optional<ReadOnlyReactiveProperty<int>> view;
    {
        ReactiveProperty<int> value(9);
        view.emplace(value.AsReadOnly());
        d = view->Subscribe([](int) {});
    }
    // The property is gone by now. Disposing must still work, and the view still answers 9, so the
    // value has to outlive the property object.
    d.Dispose();
    EXPECT_EQ(view->Value(), 9);
    Disposable late = view->Subscribe([](int) { ADD_FAILURE() << "a dead property publishes nothing"; });
    late.Dispose();
}
