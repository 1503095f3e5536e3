/*
 * Checks that a weak reference gives null once its target is destroyed, and that engine::Invoke
 * calls a std::function or skips an empty one. The two meet in the callback test, where a stored
 * lambda holds a weak reference and asks it for the target on each call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/tasks/Invoke.h"
#include "engine/tasks/WeakRef.h"

namespace {

struct Derived : engine::WeakTarget {
    int value = 3;
};

struct Holder {
    int value = 4;
    engine::WeakTarget lifetime;
};

TEST(WeakRef, TellsWhenItsTargetIsGone) {
    auto derived = std::make_unique<Derived>();
    auto holder = std::make_unique<Holder>();
    engine::WeakRef toDerived(derived.get());
    // The pointer handed out and the lifetime watched are separate here, so Holder need not derive
    // from WeakTarget.
    engine::WeakRef toHolder(holder.get(), holder->lifetime);
    const auto copy = toDerived;
    EXPECT_TRUE(toDerived.IsAlive());
    EXPECT_EQ(toDerived.Get()->value, 3);
    EXPECT_EQ(toHolder.Get()->value, 4);

    derived.reset();
    EXPECT_FALSE(toDerived.IsAlive());
    EXPECT_TRUE(copy.Get() == nullptr);
    EXPECT_TRUE(toHolder);
    holder.reset();
    EXPECT_TRUE(toHolder.Get() == nullptr);
    EXPECT_FALSE(engine::WeakRef<Derived>().IsAlive());
}

TEST(WeakRef, ACopiedTargetIsANewTarget) {
    Derived original;
    engine::WeakRef toOriginal(&original);
    // The copy has a lifetime of its own: ending it clears toCopy and leaves toOriginal alive.
    std::optional<Derived> copy(original);
    engine::WeakRef toCopy(&*copy);
    copy.reset();
    EXPECT_TRUE(toOriginal.IsAlive());
    EXPECT_FALSE(toCopy.IsAlive());
}

TEST(WeakRef, ACallbackOutlivingItsTargetSkipsIt) {
    int calls = 0;
    std::function<void(int)> callback;
    {
        Derived target;
        engine::WeakRef self(&target);
        callback = [self, &calls](int _add) {
            // The first call adds 1 + 3 = 4. By the second the block has destroyed target, so Get
            // gives null and calls stays 4.
            if (auto* alive = self.Get()) {
                calls += _add + alive->value;
            }
        };
        engine::Invoke(callback, 1);
    }
    engine::Invoke(callback, 1);
    EXPECT_EQ(calls, 4);
}

TEST(Invoke, SkipsAnAbsentCallback) {
    std::function<void(int, int)> none;
    engine::Invoke(none, 1, 2);
    int sum = 0;
    std::function<void(int, int)> add = [&sum](int _a, int _b) { sum = _a + _b; };
    engine::Invoke(add, 1, 2);
    EXPECT_EQ(sum, 3);

    std::function<int(int)> twice = [](int _x) { return 2 * _x; };
    EXPECT_EQ(engine::Invoke(twice, 4), 8);
    EXPECT_EQ(engine::Invoke(std::function<int(int)>(), 4), std::nullopt);
}

}  // namespace
