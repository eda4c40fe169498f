// A Value keeps a text of more than 16 bytes in a block of its own, from new[]; nothing of it
// shows through the Value's interface. This program counts the live blocks from new[], so that
// a block left behind or freed twice fails a test in every build, not only where
// LeakSanitizer watches the whole run. Each block still comes from the scalar new and goes back
// to the scalar delete, so the sanitizers check it as before.
#include <gtest/gtest.h>
#include <tallyline/values/Value.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {
std::atomic<std::int64_t> liveArrayBlocks{0};
}  // namespace

void* operator new[](std::size_t size) {
    void* block = ::operator new(size);
    liveArrayBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete[](void* block) noexcept {
    if (block == nullptr) return;
    liveArrayBlocks.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    ::operator delete[](block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    ::operator delete[](block);
}

namespace tallyline {
namespace {

// Whether the value holds a text long enough to live on the heap.
int Blocks(const Value& value) {
    return value.kind() == Value::Kind::Text && value.text().size() > Value::kShortText ? 1 : 0;
}

// Every Value that holds a long text holds exactly one block, and no other Value holds any,
// whatever it was before: after each way of giving a Value a new content, from every kind and
// size of content to every other, and once both are gone.
TEST(ValueHeap, OnlyALongTextHoldsABlockWhateverItWasBefore) {
    const std::vector<std::pair<const char*, Value>> contents = {
        {"Empty", Value()},
        {"Double", Value(2.5)},
        {"Int32", Value(std::int32_t{7})},
        {"text of 5 bytes", Value("short")},
        {"text of 16 bytes", Value(std::string(16, 's'))},
        {"text of 17 bytes", Value(std::string(17, 'l'))},
        {"text of 40 bytes", Value(std::string(40, 'l'))},
    };
    const std::array<char, Value::kShortText> block{'0', '1', '2', '3', '4', '5', '6', '7',
                                                    '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    const std::span<const char, Value::kShortText> shortText(block);
    const std::vector<std::pair<const char*, std::function<void(Value&, Value&)>>> changes = {
        {"copy assignment", [](Value& target, Value& source) { target = source; }},
        {"move assignment", [](Value& target, Value& source) { target = std::move(source); }},
        {"copy assignment to itself",
         [](Value& target, Value&) {
             const Value& same = target;
             target = same;
         }},
        {"move assignment to itself",
         [](Value& target, Value&) {
             Value& same = target;
             target = std::move(same);
         }},
        {"AssignShortText of 0 bytes",
         [&](Value& target, Value&) { target.AssignShortText(shortText, 0); }},
        {"AssignShortText of 5 bytes",
         [&](Value& target, Value&) { target.AssignShortText(shortText, 5); }},
        {"AssignShortText of 16 bytes",
         [&](Value& target, Value&) { target.AssignShortText(shortText, 16); }},
        {"AssignShortText told 17 bytes",
         [&](Value& target, Value&) { target.AssignShortText(shortText, 17); }},
    };
    const auto live = [] { return liveArrayBlocks.load(std::memory_order_relaxed); };
    for (const auto& [targetName, targetContent] : contents) {
        for (const auto& [sourceName, sourceContent] : contents) {
            for (const auto& [changeName, change] : changes) {
                SCOPED_TRACE(std::string(changeName) + "; before: " + targetName +
                             "; source: " + sourceName);
                const std::int64_t before = live();
                {
                    Value target(targetContent);
                    Value source(sourceContent);
                    ASSERT_EQ(live() - before, Blocks(target) + Blocks(source)) << "made";
                    change(target, source);
                    ASSERT_EQ(live() - before, Blocks(target) + Blocks(source)) << "changed";
                }
                ASSERT_EQ(live(), before) << "destroyed";
            }
        }
    }
}

// Clear and OneByte on every kind and size of Value: Clear leaves Empty, with no block held, and
// may be called again; OneByte gives the byte of a one-byte Text (any byte, 0 and 0xFF too)
// and -1 for every other value.
TEST(ValueMembers, ClearAndOneByteOnEveryKind) {
    const auto live = [] { return liveArrayBlocks.load(std::memory_order_relaxed); };
    struct Row {
        const char* name;
        Value value;
        int oneByte;
    };
    const Row rows[] = {
        {"Empty", Value(), -1},
        {"Double", Value(2.5), -1},
        {"Int32", Value(std::int32_t{7}), -1},
        {"empty text", Value(""), -1},
        {"one byte", Value("+"), '+'},
        {"a zero byte", Value::FromText(std::string_view("\0", 1)), 0},
        {"byte 0xFF", Value::FromText("\xFF"), 0xFF},
        {"two bytes", Value("OR"), -1},
        {"16 bytes", Value(std::string(16, 'a')), -1},
        {"17 bytes", Value(std::string(17, 'a')), -1},
        {"40 bytes", Value(std::string(40, 'a')), -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value.OneByte(), row.oneByte);
        const std::int64_t before = live();
        {
            Value value = row.value;
            value.Clear();
            EXPECT_TRUE(value.IsEmpty());
            EXPECT_EQ(value.OneByte(), -1);
            EXPECT_EQ(live(), before) << "a cleared value holds no block";
            value.Clear();
            EXPECT_TRUE(value.IsEmpty());
            value = row.value;  // usable again
            EXPECT_EQ(value.OneByte(), row.oneByte);
        }
        EXPECT_EQ(live(), before);
    }
}

}  // namespace
}  // namespace tallyline
