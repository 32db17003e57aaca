#include <gtest/gtest.h>

#include "foundation/styles/TabStops.h"

namespace {

std::vector<int32_t> Positions(const TTabTable& t) {
    std::vector<int32_t> r;
    for (int32_t s : t.Stops()) r.push_back(TabPosition(s));
    return r;
}

TParFormat Par(int32_t table, int32_t rightIndent) {
    TParFormat p = DefaultParFormat;
    p[paTabTable] = table;
    p[paRightIndent] = rightIndent;
    return p;
}

TEST(TabStops, PackAndUnpack) {
    const struct { int32_t pos, type, leader, rPos; uint8_t rType, rLeader; } cases[] = {
        {0, 2, 1, 15, 2, 1},
        {-100, 0, 0, 15, 0, 0},
        {20000000, 3, 3, 20000000 & 0xFFFFFF, 3, 3},
        {1440, 0x14, 0x25, 1440, 4, 5},  // only the low four bits of type and leader
    };
    for (const auto& c : cases) {
        const TTabStopInfo info = UnpackTabStop(PackTabStop(c.pos, c.type, c.leader));
        EXPECT_EQ(info.Position, c.rPos) << c.pos;
        EXPECT_EQ(info.Type, c.rType) << c.pos;
        EXPECT_EQ(info.Leader, c.rLeader) << c.pos;
    }
    EXPECT_EQ(UnpackTabStop(TabEndMarker).Position, 16777215);
}

TEST(TabStops, TableAddSortFindAndNext) {
    TTabTable t;
    t.Add(PackTabStop(2000, ttRight, 0));
    t.Add(PackTabStop(1000, ttLeft, 0));
    t.Add(PackTabStop(1000, ttLeft, 0));        // same value: ignored
    t.Add(PackTabStop(1000, ttDecimal, tlDots)); // same place, other kind: kept
    t.Add(PackTabStop(1500, ttBar, 0));
    t.Add(static_cast<int32_t>(0x02000005));      // raw value below 15 is raised, type kept
    EXPECT_EQ(t.Count(), 5);
    EXPECT_EQ(TabPosition(t[4]), 15);
    EXPECT_EQ(TabType(t[4]), ttRight);
    t.Sort();
    EXPECT_EQ(Positions(t), (std::vector<int32_t>{15, 1000, 1000, 1500, 2000}));
    EXPECT_EQ(t.IndexOfPosition(1000), 2);
    EXPECT_FALSE(t.HasTabAt(999));
    EXPECT_EQ(TabPosition(t.NextTab(1000, false)), 2000);  // the bar tab is no stop for text
    EXPECT_EQ(TabPosition(t.NextTab(1000, true)), 1000);
    EXPECT_EQ(t.NextTab(2000, false), TabEndMarker);
    t.DeleteAt(1000);
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(TabType(t[t.IndexOfPosition(1000)]), ttLeft);

    TTabTable full;
    for (int i = 1; i <= 51; ++i) full.Add(PackTabStop(i * 100, 0, 0));
    EXPECT_EQ(full.Count(), 50);
}

TEST(TabStops, InternSharesEqualTables) {
    TTabManager m;
    TTabTable empty, a, b, c;
    a.Add(PackTabStop(720, 0, 0));
    a.Add(PackTabStop(1440, 1, 0));
    b.Assign(a);
    c.Add(PackTabStop(1440, 1, 0));
    c.Add(PackTabStop(720, 0, 0));
    EXPECT_EQ(m.InternTable(empty), -1);
    const int32_t ia = m.InternTable(a);
    EXPECT_EQ(m.InternTable(b), ia);
    EXPECT_NE(m.InternTable(c), ia);  // order counts
    EXPECT_EQ(m.TableCount(), 2);
    a.Add(PackTabStop(3000, 0, 0));   // the interned copy does not change with the caller's table
    EXPECT_EQ(m.Table(ia)->Count(), 2);
}

TEST(TabStops, EffectiveStopsContinuePastTheLastExplicitOne) {
    TTabManager m;
    m.PrepareParTabs(720, Par(-1, 0));
    const TTabTable& e = m.Effective();
    ASSERT_EQ(e.Count(), 44);
    EXPECT_EQ(TabPosition(e[0]), 720);
    EXPECT_EQ(TabPosition(e[43]), 31680);

    TTabTable t;
    t.Add(PackTabStop(1000, ttLeft, 0));
    t.Add(PackTabStop(2000, ttBar, 0));
    const int32_t it = m.InternTable(t);
    m.PrepareParTabs(720, Par(it, 1440));
    std::vector<int32_t> p = Positions(m.Effective());
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[0], 1000);
    EXPECT_EQ(p[1], 1440);
    EXPECT_EQ(p[2], 2160);
    EXPECT_EQ(p.back(), 30240);  // up to 22 inches less the right indent
    for (int32_t s : m.Effective().Stops()) EXPECT_NE(TabType(s), ttBar);

    // Same table and interval: the cache keeps the stops, whatever the right indent.
    m.PrepareParTabs(720, Par(it, 0));
    EXPECT_EQ(Positions(m.Effective()).back(), 30240);

    TTabTable far;
    far.Add(PackTabStop(40000, ttLeft, 0));
    far.Add(PackTabStop(41000, ttLeft, 0));
    m.PrepareParTabs(720, Par(m.InternTable(far), 0));
    EXPECT_EQ(Positions(m.Effective()), (std::vector<int32_t>{40000}));

    // A broken interval or right indent must neither crash nor run away.
    m.PrepareParTabs(0, Par(it, 0));
    EXPECT_EQ(Positions(m.Effective()), (std::vector<int32_t>{1000}));
    m.PrepareParTabs(1, Par(-1, INT32_MIN + 1));
    EXPECT_EQ(m.Effective().Count(), 2 * 31680);
    m.PrepareParTabs(720, Par(-1, NotSet));
    EXPECT_EQ(m.Effective().Count(), 44);
}

} // namespace
