#pragma once
// A timeline of tweens and callbacks that plays as one tween.
//
//   auto seq = MakeSequence();
//   seq->AppendCallback(play).AppendInterval(0.2f).AppendCallback(play).AppendInterval(0.2f);
//
// Append places a tween (or an interval) at the end of the timeline; Join
// places a tween at the start of the one appended or joined last, so that
// they play together; Insert places one at a given time. A callback runs
// once per loop when the timeline reaches its time; callbacks at time 0 run
// in the sequence's first step. The sequence's duration is the end of its
// last entry, so trailing intervals count.
//
// Tweens handed to a sequence must not have been stepped yet and must end
// (no endless loops); the sequence then drives them on its own clock (their
// own unscaled-time setting is ignored). A sequence plays its timeline
// linearly (its ease setting is not used) and loops by restarting (a yoyo
// loop type plays as restart). Completing a sequence applies the end of every
// tween in it but skips the callbacks it has not reached yet; killing it
// kills the tweens in it. Entries cannot be added once it has started.

#include "engine/tween/TweenOf.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Sequence : public TweenOf<Sequence> {
public:
    Sequence() : TweenOf<Sequence>(0.0f) {}

    // Each throws EngineError for a tween that already runs, belongs to a
    // sequence or never ends, and for a sequence that has started.
    Sequence& Append(const std::shared_ptr<Tween>& tween);
    Sequence& Join(const std::shared_ptr<Tween>& tween);
    Sequence& Insert(float atSeconds, const std::shared_ptr<Tween>& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    [[nodiscard]] std::size_t EntryCount() const { return m_entries.size(); }

protected:
    void OnStart() override;
    void ApplyLoopTime(double timeInLoop, double loop) override;
    void OnKilled() override;

private:
    struct Entry {
        double start = 0;
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        bool fired = false;
    };

    void CheckCanAdd() const;
    void AddTween(double start, const std::shared_ptr<Tween>& tween);
    void AddCallback(double start, std::function<void()> callback);
    void PlayTo(double time);
    void RewindEntries();

    std::vector<Entry> m_entries;
    double m_end = 0;       // where Append puts the next entry
    double m_lastStart = 0; // start of the tween appended or joined last
    double m_loop = 0;      // the loop being played
};

} // namespace eng
