// Stream operators: single-source operators as a table, then the ones that
// combine streams or read a clock.

#include "engine/rx/Rx.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace eng::rx;

namespace {

// Records the values and the end of a stream.
template <class T> struct Recorder {
    std::vector<T> values;
    int completions = 0;

    // Both handlers hold a pointer to this recorder, so it must stay where it is and outlive the
    // subscription.
    Disposable Attach(const Observable<T>& stream) {
        return stream.Subscribe([this](const T& v) { values.push_back(v); }, [this] { ++completions; });
    }
};

struct SingleSourceCase {
    const char* name;
    // Input and output are both int so that one table fits all operators. A chain that changes the
    // type has to map back to int at its end.
    std::function<Observable<int>(const Observable<int>&)> build;
    std::vector<int> inputs;
    std::vector<int> expected;
    bool completesEarly = false; // ends by itself before the source ends
};

// GoogleTest finds this overload through the namespace of the argument, so it must stay beside the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const SingleSourceCase& c, std::ostream* os) {
    *os << c.name;
}

class SingleSourceOperator : public ::testing::TestWithParam<SingleSourceCase> {};

} // namespace

// Builds the chain on a fresh subject, pushes the inputs and looks at the result twice: before the
// source ends, to tell chains that finish on their own from those that wait, and again after it
// has ended.
TEST_P(SingleSourceOperator, TransformsTheValues) {
    const SingleSourceCase& c = GetParam();
    Subject<int> source;
    Recorder<int> out;
    Disposable d = out.Attach(c.build(source.AsObservable()));
    for (int v : c.inputs)
        source.OnNext(v);
    EXPECT_EQ(out.values, c.expected);
    EXPECT_EQ(out.completions, c.completesEarly ? 1 : 0);
    if (c.completesEarly) {
        EXPECT_EQ(source.SubscriberCount(), 0u) << "a finished operator keeps its upstream";
    }
    // For a chain that has already finished this must add nothing; for the others it delivers
    // their one completion. Either way the total is 1.
    source.OnCompleted();
    EXPECT_EQ(out.completions, 1) << "end is forwarded exactly once";
    d.Dispose();
}

// Each row gives a name, a chain, the inputs and the expected values, with a final true where the
// chain ends by itself. Scan with seed 100 turns 1, 2, 3 into 101, 103, 106 and never shows the
// 100. DistinctUntilChanged compares with the previous value only, so the later 1 in 1, 1, 2, 2, 1
// passes again.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleSourceOperator,
    ::testing::Values(
        SingleSourceCase{"WhereKeepsMatching",
                         [](const Observable<int>& s) { return s.Where([](int v) { return v % 2 == 0; }); },
                         {1, 2, 3, 4, 6},
                         {2, 4, 6}},
        SingleSourceCase{"SelectMaps",
                         [](const Observable<int>& s) { return s.Select([](int v) { return v * 10; }); },
                         {1, 2, 3},
                         {10, 20, 30}},
        SingleSourceCase{
            "SelectChangesType",
            [](const Observable<int>& s) {
                // 5, 50 and 500 become strings of length 1, 2 and 3, which brings the chain back
                // to int for the table.
                return s.Select([](int v) { return std::to_string(v); }).Select([](const std::string& text) {
                    return static_cast<int>(text.size());
                });
            },
            {5, 50, 500},
            {1, 2, 3}},
        SingleSourceCase{
            "ScanRunsFromSeedWithoutPublishingIt",
            [](const Observable<int>& s) { return s.Scan(100, [](int acc, int v) { return acc + v; }); },
            {1, 2, 3},
            {101, 103, 106}},
        SingleSourceCase{
            "SkipDropsTheFirst", [](const Observable<int>& s) { return s.Skip(2); }, {1, 2, 3, 4}, {3, 4}},
        SingleSourceCase{
            "SkipZeroPassesAll", [](const Observable<int>& s) { return s.Skip(0); }, {1, 2}, {1, 2}},
        SingleSourceCase{"TakeEndsAfterCount",
                         [](const Observable<int>& s) { return s.Take(2); },
                         {1, 2, 3},
                         {1, 2},
                         true},
        SingleSourceCase{
            "TakeZeroEndsAtOnce", [](const Observable<int>& s) { return s.Take(0); }, {1, 2}, {}, true},
        SingleSourceCase{
            "FirstTakesOne", [](const Observable<int>& s) { return s.First(); }, {7, 8}, {7}, true},
        SingleSourceCase{"DistinctUntilChangedDropsRepeats",
                         [](const Observable<int>& s) { return s.DistinctUntilChanged(); },
                         {1, 1, 2, 2, 1, 3, 3},
                         {1, 2, 1, 3}},
        SingleSourceCase{"StartWithComesFirst",
                         [](const Observable<int>& s) { return s.StartWith(0); },
                         {1, 2},
                         {0, 1, 2}},
        SingleSourceCase{"ChainReadsLeftToRight",
                         [](const Observable<int>& s) {
                             // Where leaves 1, 2, 3, 4; Select squares them to 1, 4, 9, 16; Skip
                             // drops the 1; Take passes 4 and 9 and ends the chain at input 3. The
                             // final input, 4, reaches nobody.
                             return s.Where([](int v) { return v > 0; })
                                 .Select([](int v) { return v * v; })
                                 .Skip(1)
                                 .Take(2);
                         },
                         {-1, 1, 2, -3, 3, 4},
                         {4, 9},
                         true}),
    [](const ::testing::TestParamInfo<SingleSourceCase>& param) { return std::string(param.param.name); });

// The running sum belongs to the subscription, not to the Observable. The early recorder sees 1
// and 1 + 2 = 3, while the late one starts again from the seed and sees 0 + 2 = 2.
TEST(Operators, EachSubscriptionKeepsItsOwnState) {
    Subject<int> source;
    Observable<int> sums = source.AsObservable().Scan(0, [](int acc, int v) { return acc + v; });
    Recorder<int> early;
    Recorder<int> late;
    Disposable a = early.Attach(sums);
    source.OnNext(1);
    Disposable b = late.Attach(sums);
    source.OnNext(2);
    EXPECT_EQ(early.values, (std::vector<int>{1, 3}));
    EXPECT_EQ(late.values, std::vector<int>{2});
    a.Dispose();
    b.Dispose();
}

// However long the chain, the source sees one subscriber, and disposing the handle at the far end
// must travel up through Select and Where to remove it.
TEST(Operators, DisposingAChainDropsItsUpstream) {
    Subject<int> source;
    Disposable d = source.AsObservable()
                       .Where([](int) { return true; })
                       .Select([](int v) { return v; })
                       .Subscribe([](int) {});
    EXPECT_EQ(source.SubscriberCount(), 1u);
    d.Dispose();
    EXPECT_EQ(source.SubscriberCount(), 0u);
}

// A BehaviorSubject hands its current value to a new subscriber during Subscribe. First is
// therefore finished before the subscribing call has returned, and the upstream subscription must
// still be dropped afterwards. The 6 must not get through.
TEST(Operators, TakeOnAReplayingSourceDropsUpstreamAfterSubscribing) {
    BehaviorSubject<int> source(5);
    Recorder<int> out;
    Disposable d = out.Attach(source.AsObservable().First());
    source.OnNext(6);
    EXPECT_EQ(out.values, std::vector<int>{5});
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(source.SubscriberCount(), 0u);
    d.Dispose();
}

// Values come out in the order they were pushed, whichever source they came from: a, c, b, a gives
// 1, 3, 2, 4.
TEST(Merge, InterleavesInArrivalOrderAndEndsWhenAllEnd) {
    Subject<int> a;
    Subject<int> b;
    Subject<int> c;
    Recorder<int> out;
    Disposable d = out.Attach(a.AsObservable().Merge(b.AsObservable(), c.AsObservable()));
    a.OnNext(1);
    c.OnNext(3);
    b.OnNext(2);
    a.OnNext(4);
    EXPECT_EQ(out.values, (std::vector<int>{1, 3, 2, 4}));
    a.OnCompleted();
    b.OnCompleted();
    // Two of three sources have ended, so the merged stream stays open and the 5 from the third
    // still passes.
    EXPECT_EQ(out.completions, 0);
    c.OnNext(5);
    c.OnCompleted();
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(out.values.back(), 5);
    d.Dispose();
}

TEST(Merge, DisposingDropsEverySourceAndEmptyMergeEndsAtOnce) {
    Subject<int> a;
    Subject<int> b;
    Disposable d = Merge<int>({a, b}).Subscribe([](int) {});
    EXPECT_EQ(a.SubscriberCount() + b.SubscriberCount(), 2u);
    d.Dispose();
    EXPECT_EQ(a.SubscriberCount() + b.SubscriberCount(), 0u);

    // With no source to wait for, the merge completes while it is being subscribed to.
    Recorder<int> empty;
    Disposable e = empty.Attach(Merge<int>({}));
    EXPECT_EQ(empty.completions, 1);
    e.Dispose();
}

// Buffer: a script of source values ('v') and closing signals ('|').
struct BufferCase {
    const char* name;
    // Values are numbered from 1 in the order of the v steps, so "vv|v|" sends 1 and 2, closes,
    // sends 3 and closes again.
    std::string script;
    std::vector<std::vector<int>> expected;
};

void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.name;
}

class BufferOperator : public ::testing::TestWithParam<BufferCase> {};

TEST_P(BufferOperator, ClosesABatchOnEachSignal) {
    Subject<int> source;
    Subject<Unit> closing;
    Recorder<std::vector<int>> out;
    Disposable d = out.Attach(source.AsObservable().Buffer(closing.AsObservable()));
    int next = 1;
    for (char step : GetParam().script) {
        if (step == '|')
            closing.OnNext();
        else
            source.OnNext(next++);
    }
    // Compared while still subscribed, so values that no signal has closed are missing from the
    // result: three v steps alone give no batch.
    EXPECT_EQ(out.values, GetParam().expected);
    d.Dispose();
    // The operator holds two subscriptions, one to the source and one to the closing stream, and
    // disposing has to release both.
    EXPECT_EQ(source.SubscriberCount() + closing.SubscriberCount(), 0u);
}

// A signal publishes a batch even if nothing came since the last one: "||v|" gives two empty
// batches, then one holding 1.
INSTANTIATE_TEST_SUITE_P(Cases, BufferOperator,
                         ::testing::Values(BufferCase{"Batches", "vv|v|", {{1, 2}, {3}}},
                                           BufferCase{"EmptyBatchWhenNothingCame", "||v|", {{}, {}, {1}}},
                                           BufferCase{"NothingBeforeTheFirstSignal", "vvv", {}}),
                         [](const ::testing::TestParamInfo<BufferCase>& param) {
                             return std::string(param.param.name);
                         });

// Completion of the source acts as a last closing signal: 1 and 2 come out as one batch before the
// end. The signal sent afterwards must not add an empty batch, since the closing stream has been
// let go as well.
TEST(Buffer, EndOfTheSourceFlushesTheRestAndEnds) {
    Subject<int> source;
    Subject<Unit> closing;
    Recorder<std::vector<int>> out;
    Disposable d = out.Attach(source.AsObservable().Buffer(closing.AsObservable()));
    source.OnNext(1);
    source.OnNext(2);
    source.OnCompleted();
    closing.OnNext();
    EXPECT_EQ(out.values, (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(closing.SubscriberCount(), 0u);
    d.Dispose();
}

// Throttle on a clock the test moves: (time, value) pairs in, values out.
struct ThrottleCase {
    const char* name;
    double seconds;
    // Clock reading and value. The reading is set just before its value is pushed.
    std::vector<std::pair<double, int>> inputs;
    std::vector<int> expected;
};

void PrintTo(const ThrottleCase& c, std::ostream* os) {
    *os << c.name;
}

class ThrottleOperator : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(ThrottleOperator, PassesAtMostOneValuePerInterval) {
    const ThrottleCase& c = GetParam();
    double now = 0.0;
    Subject<int> source;
    Recorder<int> out;
    // The clock reads the local variable by reference, so moving time means assigning to now, and
    // the variable has to outlive the subscription.
    Disposable d = out.Attach(source.AsObservable().Throttle(c.seconds, [&now] { return now; }));
    for (const auto& [time, value] : c.inputs) {
        now = time;
        source.OnNext(value);
    }
    EXPECT_EQ(out.values, c.expected);
    d.Dispose();
}

// In the first case 1 passes at 0.0, which opens a 0.5 second wait; 0.1 and 0.49 fall inside it
// and 0.5 is just far enough. 0.6 is then too soon and 1.2 passes. In the second case 11.5 passes,
// so 12.0 is only 0.5 after it and is dropped, though it is 2.0 after the first. A zero or NaN
// interval holds nothing back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottleOperator,
    ::testing::Values(
        ThrottleCase{"FirstPassesThenWaits",
                     0.5,
                     {{0.0, 1}, {0.1, 2}, {0.49, 3}, {0.5, 4}, {0.6, 5}, {1.2, 6}},
                     {1, 4, 6}},
        ThrottleCase{
            "IntervalCountsFromLastPassedValue", 1.0, {{10.0, 1}, {10.9, 2}, {11.5, 3}, {12.0, 4}}, {1, 3}},
        ThrottleCase{"ZeroIntervalPassesAll", 0.0, {{1.0, 1}, {1.0, 2}}, {1, 2}},
        ThrottleCase{
            "NaNIntervalPassesAll", std::numeric_limits<double>::quiet_NaN(), {{1.0, 1}, {2.0, 2}}, {1, 2}}),
    [](const ::testing::TestParamInfo<ThrottleCase>& param) { return std::string(param.param.name); });

// Nothing subscribes here: the exception must come from the call to Throttle itself, not later
// from the first value.
TEST(Throttle, RejectsAMissingClock) {
    Subject<int> source;
    EXPECT_THROW((void)source.AsObservable().Throttle(1.0, nullptr), std::invalid_argument);
}

TEST(WithLatestFrom, DropsValuesBeforeTheFirstLatestThenCombinesWithTheNewest) {
    Subject<int> ends;
    Subject<int> starts;
    Recorder<std::string> out;
    // Only a value from ends produces output; a value from starts just replaces the remembered
    // one. That is why 20 never shows up: 30 overwrites it before the next end arrives. The text
    // puts the start first, so end 2 with start 10 reads "10-2".
    Disposable d =
        out.Attach(ends.AsObservable().WithLatestFrom(starts.AsObservable(), [](int end, int start) {
            return std::to_string(start) + "-" + std::to_string(end);
        }));
    ends.OnNext(1); // no start yet: dropped
    starts.OnNext(10);
    ends.OnNext(2);
    ends.OnNext(3); // pairs with the same, older start
    starts.OnNext(20);
    starts.OnNext(30);
    ends.OnNext(4);
    EXPECT_EQ(out.values, (std::vector<std::string>{"10-2", "10-3", "30-4"}));
    d.Dispose();
    // Both inputs are subscribed to, so both counts must fall to zero.
    EXPECT_EQ(ends.SubscriberCount() + starts.SubscriberCount(), 0u);
}

TEST(WithLatestFrom, LatestIsRememberedPerSubscriptionAndOnlyWhileSubscribed) {
    Subject<int> source;
    Subject<int> other;
    Observable<int> combined =
        source.AsObservable().WithLatestFrom(other.AsObservable(), [](int s, int o) { return s + o; });
    other.OnNext(100); // nobody subscribed: not remembered
    Recorder<int> out;
    Disposable d = out.Attach(combined);
    // The 100 was sent after the stream was built but before anyone subscribed, so there is still
    // nothing to pair this value with and it is dropped.
    source.OnNext(1);
    EXPECT_TRUE(out.values.empty());
    other.OnNext(200);
    source.OnNext(2);
    // Only the 200 arrived during the subscription: 2 + 200 = 202.
    EXPECT_EQ(out.values, std::vector<int>{202});
    d.Dispose();
}

// The BehaviorSubject delivers its 7 on subscribing, so the very first source value already has a
// partner: 2 * 7 = 14.
TEST(WithLatestFrom, ReplayedLatestCountsAtOnce) {
    Subject<int> source;
    BehaviorSubject<int> other(7);
    Recorder<int> out;
    Disposable d = out.Attach(
        source.AsObservable().WithLatestFrom(other.AsObservable(), [](int s, int o) { return s * o; }));
    source.OnNext(2);
    EXPECT_EQ(out.values, std::vector<int>{14});
    d.Dispose();
}
