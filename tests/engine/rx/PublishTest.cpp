// Sharing one upstream subscription: Publish().Connect() and RefCount().

#include "engine/rx/Rx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng::rx;

namespace {

// A source that counts how often it is subscribed to and how many subscriptions are live.
struct CountingSource {
    Subject<int> subject;
    int subscribeCalls = 0;

    // The lambda runs once for each subscription, which is what makes the counter meaningful. It
    // holds this, so the object must outlive every stream made from it. Returning the subject's
    // own subscription lets a disposal downstream show in SubscriberCount.
    Observable<int> Stream() {
        return Observable<int>::Create([this](Observer<int> observer) {
            ++subscribeCalls;
            return subject.Subscribe(std::move(observer));
        });
    }
};

} // namespace

TEST(RefCount, SubscribesUpstreamOnceAndDropsItWithTheLastSubscriber) {
    CountingSource source;
    // Publish puts one shared subject behind the Select, and RefCount connects it when the first
    // subscriber arrives and disconnects it when the last one leaves.
    Observable<int> shared = source.Stream().Select([](int v) { return v * 2; }).Publish().RefCount();
    EXPECT_EQ(source.subscribeCalls, 0) << "publishing alone subscribes nothing";

    std::vector<std::string> log;
    Disposable a = shared.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
    Disposable b = shared.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    EXPECT_EQ(source.subscribeCalls, 1);
    EXPECT_EQ(source.subject.SubscriberCount(), 1u);

    source.subject.OnNext(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"}));

    a.Dispose();
    // One of two subscribers is left, so the shared upstream subscription has to stay.
    EXPECT_EQ(source.subject.SubscriberCount(), 1u);
    b.Dispose();
    EXPECT_EQ(source.subject.SubscriberCount(), 0u) << "last subscriber leaves: upstream dropped";

    // A new first subscriber connects again.
    Disposable c = shared.Subscribe([&](int v) { log.push_back("c" + std::to_string(v)); });
    EXPECT_EQ(source.subscribeCalls, 2);
    source.subject.OnNext(5);
    EXPECT_EQ(log.back(), "c10");
    c.Dispose();
}

// Scan sits above Share, so one running sum serves everybody. The second subscriber joins at 1 and
// first sees 1 + 2 = 3; with a scan of its own it would see 2.
TEST(RefCount, SharesOperatorStateAcrossSubscribers) {
    Subject<int> source;
    Observable<int> sums = source.AsObservable().Scan(0, [](int acc, int v) { return acc + v; }).Share();
    std::vector<int> a;
    std::vector<int> b;
    Disposable da = sums.Subscribe([&](int v) { a.push_back(v); });
    source.OnNext(1);
    Disposable db = sums.Subscribe([&](int v) { b.push_back(v); });
    source.OnNext(2);
    EXPECT_EQ(a, (std::vector<int>{1, 3}));
    EXPECT_EQ(b, std::vector<int>{3}) << "late subscriber joins the running scan";
    da.Dispose();
    db.Dispose();
}

// The source sends its 3 while the connection is being made. The first subscriber must be
// registered before connecting, or that value would be lost.
TEST(RefCount, FirstSubscriberGetsWhatUpstreamPublishesWhileConnecting) {
    BehaviorSubject<int> source(3);
    Observable<int> shared = source.AsObservable().Share();
    std::vector<int> seen;
    Disposable d = shared.Subscribe([&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{3});
    d.Dispose();
}

TEST(RefCount, SubscriberDisposedDuringAPublishIsNotCalledAndUpstreamIsDropped) {
    Subject<int> source;
    Observable<int> shared = source.AsObservable().Share();
    // Declared ahead of the first subscription because that handler refers to it, and filled in
    // before anything is published.
    Disposable second;
    int secondCalls = 0;
    Disposable first = shared.Subscribe([&](int) {
        second.Dispose();
        first.Dispose();
    });
    second = shared.Subscribe([&](int) { ++secondCalls; });
    source.OnNext(1);
    EXPECT_EQ(secondCalls, 0);
    // Both subscribers left in the middle of the publish, and that alone has to release the
    // source.
    EXPECT_EQ(source.SubscriberCount(), 0u);
}

TEST(Publish, ConnectSubscribesUpstreamUntilDisconnected) {
    CountingSource source;
    ConnectableObservable<int> published = source.Stream().Publish();
    std::vector<int> seen;
    Disposable sub = published.Subscribe([&](int v) { seen.push_back(v); });
    source.subject.OnNext(1); // not connected yet
    Disposable connection = published.Connect();
    Disposable again = published.Connect();
    // The second handle comes back already disposed, so disposing it can't cut the connection the
    // first one owns.
    EXPECT_TRUE(again.IsDisposed()) << "second Connect while connected does nothing";
    EXPECT_EQ(source.subscribeCalls, 1);
    source.subject.OnNext(2);
    connection.Dispose();
    source.subject.OnNext(3);
    // Values outside the connection are neither stored nor replayed: 1 came before it and 3 after
    // it, although the subscriber was there throughout.
    EXPECT_EQ(seen, std::vector<int>{2});
    sub.Dispose();
}

// A single end upstream must be passed on to both sharers, once each.
TEST(Publish, UpstreamEndReachesEverySubscriber) {
    Subject<int> source;
    Observable<int> shared = source.AsObservable().Share();
    int completions = 0;
    Disposable a = shared.Subscribe([](int) {}, [&] { ++completions; });
    Disposable b = shared.Subscribe([](int) {}, [&] { ++completions; });
    source.OnCompleted();
    EXPECT_EQ(completions, 2);
    a.Dispose();
    b.Dispose();
}
