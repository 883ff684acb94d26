// Subject delivery order, re-entrancy, exception isolation and lifetimes.

#include "engine/rx/Rx.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace eng::rx;

namespace {

// Captures what the error handler receives for the lifetime of a test.
class ErrorCapture {
public:
    ErrorCapture() {
        // SetErrorHandler returns the handler it replaces. Keeping it lets the destructor put it
        // back, so one test's handler doesn't leak into the next.
        m_previous = SetErrorHandler([this](const std::exception& e) { messages.emplace_back(e.what()); });
    }
    ~ErrorCapture() { SetErrorHandler(std::move(m_previous)); }
    // The installed handler points at this object and the old handler should be restored once, so
    // copying is ruled out.
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    std::vector<std::string> messages;

private:
    ErrorHandler m_previous;
};

} // namespace

TEST(Subject, DeliversToSubscribersInSubscriptionOrder) {
    Subject<int> subject;
    std::vector<std::string> log;
    CompositeDisposable bag;
    bag.Add(subject.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); }));
    // Subscribing through the view joins the same list as subscribing directly, so this one is
    // called second for each value.
    bag.Add(subject.AsObservable().Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); }));
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));

    bag.Dispose();
    subject.OnNext(3);
    // Two subscribers times two values make 4 entries; the 3 sent after the bag was disposed adds
    // none.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(subject.SubscriberCount(), 0u);
}

TEST(Subject, DisposedSubscriptionStopsAndDisposingTwiceIsHarmless) {
    Subject<int> subject;
    std::vector<int> a;
    std::vector<int> b;
    Disposable da = subject.Subscribe([&](int v) { a.push_back(v); });
    Disposable db = subject.Subscribe([&](int v) { b.push_back(v); });
    subject.OnNext(1);
    da.Dispose();
    // The repeated call must do nothing, and in particular must not remove the other subscriber,
    // which still gets the 2.
    da.Dispose();
    subject.OnNext(2);
    EXPECT_EQ(a, std::vector<int>{1});
    EXPECT_EQ(b, (std::vector<int>{1, 2}));
    db.Dispose();
}

TEST(Subject, CompletionEndsDeliveryAndLateSubscribersAreToldAtOnce) {
    Subject<int> subject;
    int values = 0;
    int completions = 0;
    Disposable d = subject.Subscribe([&](int) { ++values; }, [&] { ++completions; });
    subject.OnNext(1);
    subject.OnCompleted();
    // The end is final: neither a second completion nor a later value gets through, and the
    // subscriber list is emptied.
    subject.OnCompleted();
    subject.OnNext(2);
    EXPECT_EQ(values, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(subject.SubscriberCount(), 0u);

    int late = 0;
    // Either handler raises the same counter, so 1 means a single call, made during Subscribe. The
    // handle is returned already disposed because there is nothing left to cancel.
    Disposable lateHandle = subject.Subscribe([&](int) { ++late; }, [&] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_TRUE(lateHandle.IsDisposed());
    d.Dispose();
}

// A handler without parameters can listen to a Unit stream, and OnNext works with or without an
// explicit Unit.
TEST(Subject, UnitSubjectTakesHandlersWithoutArguments) {
    Subject<Unit> ticks;
    int count = 0;
    Disposable d = ticks.Subscribe([&] { ++count; });
    ticks.OnNext();
    ticks.OnNext(Unit{});
    EXPECT_EQ(count, 2);
    d.Dispose();
}

// Re-entrancy: what a handler does to the subscriber list during a publish.
struct ReentrancyCase {
    const char* name;
    // Runs inside the first subscriber's handler on the first value.
    void (*action)(Subject<int>& subject, std::vector<Disposable>& handles, std::vector<std::string>& log);
    std::vector<std::string> expected;
};

void PrintTo(const ReentrancyCase& c, std::ostream* os) {
    *os << c.name;
}

class SubjectReentrancy : public ::testing::TestWithParam<ReentrancyCase> {};

// Three subscribers log what they receive, and the first also runs the action once. Two values are
// sent: the log of the first shows what the action does to a publish in progress, the second what
// remains of it.
TEST_P(SubjectReentrancy, ChangesDuringAPublishApplyAfterIt) {
    const ReentrancyCase& c = GetParam();
    Subject<int> subject;
    std::vector<Disposable> handles;
    std::vector<std::string> log;
    bool acted = false;
    handles.push_back(subject.Subscribe([&](int v) {
        log.push_back("first" + std::to_string(v));
        if (!acted) {
            // Set before the action runs, because a nested OnNext calls this same handler again
            // and would otherwise repeat the action without end.
            acted = true;
            c.action(subject, handles, log);
        }
    }));
    handles.push_back(subject.Subscribe([&](int v) { log.push_back("second" + std::to_string(v)); }));
    handles.push_back(subject.Subscribe([&](int v) { log.push_back("third" + std::to_string(v)); }));
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(log, c.expected);
    for (auto& h : handles)
        h.Dispose();
}

// A disposed subscriber is skipped at once, even in the publish already running, while a new one
// waits for the next value. A nested publish runs to its end first: 1 reaches the first
// subscriber, 10 then goes to all three, and only after that does 1 go on to the second and third.
// Completing inside a handler cancels the deliveries still due.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectReentrancy,
    ::testing::Values(
        ReentrancyCase{
            "DisposeSelf",
            [](Subject<int>&, std::vector<Disposable>& h, std::vector<std::string>&) { h[0].Dispose(); },
            {"first1", "second1", "third1", "second2", "third2"}},
        ReentrancyCase{
            "DisposeLaterSubscriberNotYetCalled",
            [](Subject<int>&, std::vector<Disposable>& h, std::vector<std::string>&) { h[1].Dispose(); },
            {"first1", "third1", "first2", "third2"}},
        ReentrancyCase{"DisposeAll",
                       [](Subject<int>&, std::vector<Disposable>& h, std::vector<std::string>&) {
                           // Includes the handle of the subscriber that is running, so a handler
                           // may end its own subscription together with the others.
                           for (auto& d : h)
                               d.Dispose();
                       },
                       {"first1"}},
        ReentrancyCase{"SubscribeDoesNotGetTheCurrentValue",
                       [](Subject<int>& s, std::vector<Disposable>& h, std::vector<std::string>& log) {
                           // The new subscriber goes to the end of the list, so its first entry is
                           // "added2", after the other three.
                           h.push_back(
                               s.Subscribe([&log](int v) { log.push_back("added" + std::to_string(v)); }));
                       },
                       {"first1", "second1", "third1", "first2", "second2", "third2", "added2"}},
        ReentrancyCase{"SubscribeThenDisposeDuringPublish",
                       [](Subject<int>& s, std::vector<Disposable>& h, std::vector<std::string>& log) {
                           Disposable added =
                               s.Subscribe([&log](int v) { log.push_back("added" + std::to_string(v)); });
                           // Disposed before the publish is over, so the subscription must be
                           // cancelled before it ever takes part: no "added" entry may appear for
                           // 2 either.
                           added.Dispose();
                           (void)h;
                       },
                       {"first1", "second1", "third1", "first2", "second2", "third2"}},
        ReentrancyCase{
            "PublishNestedReachesEveryoneFirst",
            [](Subject<int>& s, std::vector<Disposable>&, std::vector<std::string>&) { s.OnNext(10); },
            {"first1", "first10", "second10", "third10", "second1", "third1", "first2", "second2", "third2"}},
        ReentrancyCase{
            "CompleteStopsTheRest",
            [](Subject<int>& s, std::vector<Disposable>&, std::vector<std::string>&) { s.OnCompleted(); },
            {"first1"}}),
    [](const ::testing::TestParamInfo<ReentrancyCase>& param) { return std::string(param.param.name); });

// Value 1 makes both a and b throw, value 2 only b, which gives three reports in subscriber order.
// The third subscriber receives both values regardless.
TEST(Subject, ThrowingSubscriberIsReportedAndOthersStillReceive) {
    ErrorCapture errors;
    Subject<int> subject;
    std::vector<int> received;
    Disposable a = subject.Subscribe([](int v) {
        if (v == 1) throw std::runtime_error("boom");
    });
    // An int isn't a std::exception, which is what the error handler takes, so it has to be
    // reported through a substitute message.
    Disposable b = subject.Subscribe([&](int) { throw 42; });
    Disposable c = subject.Subscribe([&](int v) { received.push_back(v); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    // ASSERT rather than EXPECT, because the next lines index into the list.
    ASSERT_EQ(errors.messages.size(), 3u);
    EXPECT_EQ(errors.messages[0], "boom");
    EXPECT_NE(errors.messages[1].find("not derived from std::exception"), std::string::npos);
    a.Dispose();
    b.Dispose();
    c.Dispose();
}

TEST(Subject, ThrowingErrorHandlerDoesNotEscape) {
    // Used here only for its destructor, which puts back the handler from before the test. It must
    // be created before the throwing handler is set.
    ErrorCapture restore;
    SetErrorHandler([](const std::exception&) { throw std::logic_error("handler failed"); });
    Subject<int> subject;
    int after = 0;
    Disposable a = subject.Subscribe([](int) { throw std::runtime_error("boom"); });
    Disposable b = subject.Subscribe([&](int) { ++after; });
    // Two exceptions arise in this call, one from the subscriber and one from the handler told
    // about it. Neither may leave OnNext or keep the next subscriber from its value.
    EXPECT_NO_THROW(subject.OnNext(1));
    EXPECT_EQ(after, 1);
    a.Dispose();
    b.Dispose();
}

TEST(Subject, DisposingAfterTheSubjectDiedIsSafe) {
    Disposable handle;
    Observable<int> view;
    {
        Subject<int> subject;
        view = subject.AsObservable();
        handle = subject.Subscribe([](int) {});
    }
    // The handle has outlived its subject, so disposing must work without reaching for the
    // destroyed object.
    handle.Dispose();
    EXPECT_TRUE(handle.IsDisposed());
    // A view of a dead subject accepts subscribers and publishes nothing.
    Disposable late = view.Subscribe([](int) { ADD_FAILURE(); });
    late.Dispose();
}

TEST(Subject, HandlerMayDestroyTheSubjectItIsCalledFrom) {
    auto subject = std::make_unique<Subject<int>>();
    int secondCalls = 0;
    // Resetting the pointer destroys the subject while its own OnNext is still running. The
    // publish must therefore not touch the subject's members once the handler returns, and it must
    // notice that the remaining subscriber is no longer to be called.
    Disposable a = subject->Subscribe([&](int) { subject.reset(); });
    Disposable b = subject->Subscribe([&](int) { ++secondCalls; });
    subject->OnNext(1);
    EXPECT_EQ(subject, nullptr);
    EXPECT_EQ(secondCalls, 0); // a destroyed subject calls no one
    a.Dispose();
    b.Dispose();
}

TEST(Subject, SubscriptionsEndWithTheirComponentsBag) {
    Subject<int> subject;
    int count = 0;
    {
        // The end of this scope disposes everything added to the bag, including the subscription
        // made through Where. The 1 is counted twice, once by each subscriber, and the 2 sent
        // afterwards by neither, so the total stays 2.
        CompositeDisposable componentBag;
        componentBag.Add(subject.Subscribe([&](int) { ++count; }));
        componentBag.Add(
            subject.AsObservable().Where([](int v) { return v > 0; }).Subscribe([&](int) { ++count; }));
        subject.OnNext(1);
    }
    subject.OnNext(2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(subject.SubscriberCount(), 0u);
}
