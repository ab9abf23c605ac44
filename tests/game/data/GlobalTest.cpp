/*
 * Checks the process-wide state that the game shares: config tables found by type, event notices,
 * and the global settings. All of it is static and outlives a single test body, so what a test
 * leaves behind stays until a reset. The tests therefore also pin down what EventHub::Reset and
 * Global::Reset restore.
 */
#include "tests/game/data/DataTestSupport.hpp"

#include <typeinfo>
#include <vector>

using datatest::StoreTest;

namespace {

// The tag tells two tables of the same type apart, so the test can see which one was returned.
class PlainTable : public DataTableBase {
public:
    int tag = 0;
};
class DerivedTable final : public PlainTable {};

}  // namespace

TEST_F(StoreTest, GetDataMatchesTheExactTypeAndReturnsTheFirstAppended) {
    EXPECT_EQ(Global::GetData<DressConfig>(), nullptr);
    auto derived = std::make_unique<DerivedTable>();
    // The derived table goes in first and alone, so a lookup that also accepted subclasses would
    // return it here instead of null.
    Global::config_datas.push_back(std::move(derived));
    EXPECT_EQ(Global::GetData<PlainTable>(), nullptr) << "a derived table does not answer for its base";
    auto first = std::make_unique<PlainTable>();
    first->tag = 1;
    auto second = std::make_unique<PlainTable>();
    second->tag = 2;
    Global::config_datas.push_back(std::move(first));
    Global::config_datas.push_back(std::move(second));
    ASSERT_NE(Global::GetData<PlainTable>(), nullptr);
    EXPECT_EQ(Global::GetData<PlainTable>()->tag, 1);
    EXPECT_NE(Global::GetData<DerivedTable>(), nullptr);
}

TEST_F(StoreTest, NotificationsReachEveryHandlerInOrderAndAHandlerAddedMeanwhileWaitsForTheNextOne) {
    EventHub::FreshItemData.Invoke(5);  // no handler: nothing happens
    std::vector<std::string> calls;
    EventHub::FreshItemData.Add([&](std::int32_t id) { calls.push_back("a" + std::to_string(id)); });
    EventHub::FreshItemData += [&](std::int32_t id) {
        calls.push_back("b" + std::to_string(id));
        // Count() is 2 only in the first round, so the third handler is added once, while the
        // notice for 7 is still going out.
        if (EventHub::FreshItemData.Count() == 2)
            EventHub::FreshItemData.Add([&](std::int32_t later) { calls.push_back("c" + std::to_string(later)); });
    };
    EventHub::FreshItemData.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
    calls.clear();
    EventHub::FreshItemData.Invoke(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"a8", "b8", "c8"}));

    int assigned = 0;
    EventHub::FreshRandInfo.Add([&] { assigned += 100; });
    // Set replaces whatever is registered. If it added instead, one Invoke would give 100 + 1 + 1
    // = 102 and not 1.
    EventHub::FreshRandInfo.Set([&] { ++assigned; });
    EventHub::FreshRandInfo.Set([&] { ++assigned; });  // the dress-up screen assigns on every Init
    EventHub::FreshRandInfo.Invoke();
    EXPECT_EQ(assigned, 1);

    // The handlers hold references to local variables of this test, so they must be gone before it
    // returns.
    EventHub::Reset();
    EXPECT_EQ(EventHub::FreshItemData.Count(), 0u);
    EXPECT_EQ(EventHub::FreshRandInfo.Count(), 0u);
}

TEST_F(StoreTest, GlobalSettingsStartAtTheirLaunchValues) {
    // Values that differ from the launch ones, so that Reset has something to undo.
    Global::langID = LangID::法文;
    Global::ResBaseUrl = "http://127.0.0.1:1/";
    Global::rand_max_count = 9;
    Global::Reset();
    EXPECT_EQ(Global::langID, LangID::简体中文);
    EXPECT_EQ(Global::ScreenSize, (eng::Vec2{1080, 1920}));
    EXPECT_EQ(Global::max_photo_bar_count, 15);
    EXPECT_EQ(Global::local_head_icon_num, 19);
    EXPECT_EQ(Global::rand_max_count, 3);
    EXPECT_EQ(Global::ResPath_Head, "Head");
    EXPECT_TRUE(Global::config_datas.empty());
    // Without a ResBaseUrl the address falls back to the "remote" folder below the resource root.
    // A ResBaseUrl that is set is used unchanged.
    EXPECT_EQ(Global::RemoteBaseUrl(), "file://" + eng::Resources::Root() + "/remote/");
    Global::ResBaseUrl = "http://127.0.0.1:1/";
    EXPECT_EQ(Global::RemoteBaseUrl(), "http://127.0.0.1:1/");
}
