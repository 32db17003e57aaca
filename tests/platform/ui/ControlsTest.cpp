// Ownership, alignment, menus, timers, lists, scroll bars and pages of the
// window classes, on the headless platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// Counts its own destructions so a test sees "freed exactly once".
struct Counted : pu::Panel {
    Counted(pu::Component* owner, std::vector<std::string>& log, std::string name) : pu::Panel(owner), log_(log), name_(std::move(name)) {}
    ~Counted() override { log_.push_back(name_); }
    std::vector<std::string>& log_;
    std::string name_;
};

// A paint box at x, y of width w and height h on a square form of the given size.
pu::PaintBox* PaintBoxOn(pu::Form& form, int size, int x, int y, int w, int h) {
    form.SetClientSize(size, size);
    auto* box = new pu::PaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(x, y, w, h);
    return box;
}

} // namespace

TEST(UiControls, OwnerFreesOwnedComponentsOnceNewestFirst) {
    std::vector<std::string> log;
    auto* form = new pu::Form(nullptr);
    auto* a = new Counted(form, log, "a");
    auto* b = new Counted(form, log, "b");
    auto* c = new Counted(form, log, "c");
    a->SetParent(form);
    b->SetParent(a);  // shown inside a, still owned by the form
    c->SetParent(b);
    auto* early = new Counted(form, log, "early");
    delete early;     // freed on its own: the owner forgets it
    EXPECT_EQ(form->ComponentCount(), 3);
    delete form;
    EXPECT_EQ(log, (std::vector<std::string>{"early", "c", "b", "a"}));
}

TEST(UiControls, ParentFreedBeforeOwnedChildLeavesTheChildAlive) {
    std::vector<std::string> log;
    pu::Form owner(nullptr);
    auto* panel = new pu::Panel(nullptr);  // nobody owns it
    auto* child = new Counted(&owner, log, "child");
    child->SetParent(panel);
    delete panel;                          // the child is only unparented
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_TRUE(log.empty());
    child->SetParent(&owner);
    EXPECT_EQ(owner.ControlCount(), 1);
}

TEST(UiControls, AlignPlacesChildrenTopBottomLeftRightThenClient) {
    pu::Form form(nullptr);
    form.SetClientSize(400, 300);
    auto make = [&](pu::Align a, int w, int h) {
        auto* p = new pu::Panel(&form);
        p->SetBounds(0, 0, w, h);
        p->SetParent(&form);
        p->SetAlign(a);
        return p;
    };
    auto* top = make(pu::alTop, 10, 30);
    auto* bottom = make(pu::alBottom, 10, 20);
    auto* left = make(pu::alLeft, 50, 10);
    auto* right = make(pu::alRight, 60, 10);
    auto* client = make(pu::alClient, 1, 1);
    EXPECT_EQ(top->BoundsRect(), (platform::Rect{0, 0, 400, 30}));
    EXPECT_EQ(bottom->BoundsRect(), (platform::Rect{0, 280, 400, 300}));
    EXPECT_EQ(left->BoundsRect(), (platform::Rect{0, 30, 50, 280}));
    EXPECT_EQ(right->BoundsRect(), (platform::Rect{340, 30, 400, 280}));
    EXPECT_EQ(client->BoundsRect(), (platform::Rect{50, 30, 340, 280}));

    form.SetClientSize(500, 200); // a resize lays everything out again
    EXPECT_EQ(client->BoundsRect(), (platform::Rect{50, 30, 440, 180}));
    top->Hide();                  // a hidden child gives its room back
    EXPECT_EQ(client->BoundsRect(), (platform::Rect{50, 0, 440, 180}));
}

TEST(UiControls, PopupMenuItemClickRunsOnceAndClosesTheMenu) {
    pu::Form form(nullptr);
    pu::PopupMenu menu(&form);
    auto* open = new pu::MenuItem(nullptr);
    open->SetCaption("&Open");
    auto* sep = new pu::MenuItem(nullptr);
    sep->SetCaption("-");
    auto* close = new pu::MenuItem(nullptr);
    close->SetCaption("&Close");
    close->Command = 3200;
    menu.Items()->Add(open);
    menu.Items()->Add(sep);
    menu.Items()->Add(close);
    std::vector<int32_t> ran;
    close->OnClick = [&](pu::Component* s) { ran.push_back(static_cast<pu::MenuItem*>(s)->Command); };
    open->OnClick = [&](pu::Component*) { ran.push_back(-1); };
    bool popped = false;
    menu.OnPopup = [&](pu::Component*) { popped = true; };

    pu::Timer t(&form);
    t.SetInterval(30);
    t.OnTimer = [&](pu::Component*) {
        t.SetEnabled(false);
        EXPECT_TRUE(menu.IsShown());
        pu::SimulateMenuChoice(*close);
    };
    menu.Popup(100, 100); // returns when the menu closes
    EXPECT_TRUE(popped);
    EXPECT_EQ(ran, (std::vector<int32_t>{3200}));
    EXPECT_FALSE(menu.IsShown());
    EXPECT_EQ(menu.Items()->FindByCommand(3200), close);
    EXPECT_TRUE(sep->IsSeparator());
    // The separator is a line, not an item reading "-".
    EXPECT_EQ(pu::ShownMenuText(*sep), "");
    EXPECT_EQ(sep->Caption(), "-");
    EXPECT_EQ(pu::ShownMenuText(*close), "&Close");
}

// A menu holding owner-drawn items is painted by the program: each item is
// measured and drawn through its handlers (a separator without them is a
// line), Break opens a second column, the arrow keys walk the rows and
// across the columns, and Return runs the highlighted item and closes.
TEST(UiControls, OwnerDrawnMenuDrawsItsItemsInColumnsAndTakesKeys) {
    pu::Form form(nullptr);
    pu::PopupMenu menu(&form);
    std::vector<std::pair<std::string, platform::Rect>> drawn;
    std::vector<std::string> lit;
    std::vector<int32_t> ran;
    int32_t command = 0;
    for (const char* caption : {"one", "two", "-", "three", "four"}) {
        auto* item = new pu::MenuItem(nullptr);
        item->SetCaption(caption);
        item->Command = ++command;
        item->Break = item->Caption() == "three";
        if (!item->IsSeparator()) {
            item->OnMeasureItem = [](pu::MenuItem*, platform::DeviceContext&, int& w, int& h) { w = 60, h = 20; };
            item->OnDrawItem = [&](pu::MenuItem* i, platform::DeviceContext&, const platform::Rect& r, bool on) {
                drawn.emplace_back(i->Caption(), r);
                if (on) lit.push_back(i->Caption());
            };
        }
        item->OnClick = [&](pu::Component* s) { ran.push_back(static_cast<pu::MenuItem*>(s)->Command); };
        menu.Items()->Add(item);
    }
    pu::Timer t(&form);
    t.SetInterval(30);
    t.OnTimer = [&](pu::Component*) {
        t.SetEnabled(false);
        pu::PumpEvents(50);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front().second, (platform::Rect{0, 0, 60, 20}));
        EXPECT_TRUE(lit.empty());
        pu::SimulateKey(pu::VK_DOWN);  // one
        pu::SimulateKey(pu::VK_DOWN);  // two
        pu::SimulateKey(pu::VK_DOWN);  // over the line: three, atop the second column
        pu::PumpEvents(50);
        ASSERT_FALSE(lit.empty());
        EXPECT_EQ(lit.back(), "three");
        pu::SimulateKey(pu::VK_LEFT);  // the row beside it: one
        pu::SimulateKey(pu::VK_RETURN);
    };
    menu.Popup(100, 100);
    EXPECT_EQ(ran, std::vector<int32_t>{1});
    EXPECT_FALSE(menu.IsShown());

    // A click on a row runs it as well.
    t.OnTimer = [&](pu::Component*) {
        t.SetEnabled(false);
        pu::SimulateMenuChoice(*menu.Items()->Items(1));
    };
    t.SetEnabled(true);
    menu.Popup(100, 100);
    EXPECT_EQ(ran, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(menu.IsShown());
}

TEST(UiControls, CheckedMenuItemKeepsTheProgramsMarkWhenClicked) {
    pu::MainMenu menu(nullptr);
    auto* view = new pu::MenuItem(nullptr);
    view->SetCaption("&View");
    auto* ruler = new pu::MenuItem(nullptr);
    ruler->SetCaption("&Ruler");
    ruler->SetShortCut(pu::MakeShortCut('R', pu::ssCtrl));
    ruler->SetChecked(true);
    menu.Items()->Add(view);
    view->Add(ruler);
    int clicks = 0;
    ruler->OnClick = [&](pu::Component*) { ++clicks; };
    pu::SimulateMenuChoice(*ruler);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ruler->Checked()); // the program, not the click, changes it
    EXPECT_FALSE(pu::ShortCutToText(ruler->GetShortCut()).empty());
    delete view; // frees its sub-items with it
    EXPECT_EQ(menu.Items()->Count(), 0);
}

TEST(UiControls, TimersFireComponentAndWindowTimersById) {
    pu::Form form(nullptr);
    pu::Timer t(&form);
    int ticks = 0;
    t.SetInterval(10);
    t.OnTimer = [&](pu::Component*) {
        if (++ticks == 3) t.SetEnabled(false);
    };
    std::vector<uintptr_t> ids;
    form.SetMessageHandler(pu::WM_TIMER, [&](pu::Message& m) {
        ids.push_back(m.WParam);
        form.KillTimer(m.WParam);
        return true;
    });
    ASSERT_TRUE(form.SetTimer(7, 5));
    pu::PumpEvents(120);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(ids, (std::vector<uintptr_t>{7}));
    EXPECT_FALSE(form.KillTimer(7));

    pu::Timer idle(&form);
    idle.SetInterval(0); // never fires
    int idleTicks = 0;
    idle.OnTimer = [&](pu::Component*) { ++idleTicks; };
    pu::PumpEvents(30);
    EXPECT_EQ(idleTicks, 0);
}

TEST(UiControls, OwnerDrawnListBoxPaintsItemsThroughADeviceContext) {
    pu::Form form(nullptr);
    form.SetClientSize(200, 120);
    auto* list = new pu::ListBox(&form, pu::lbOwnerDrawFixed);
    list->SetParent(&form);
    list->SetBounds(0, 0, 200, 120);
    list->SetItemHeight(18);
    const platform::ColorRef colors[] = {platform::MakeColor(255, 0, 0), platform::MakeColor(0, 0, 255)};
    list->AddItem("red", 0);
    list->AddItem("blue", 1);
    std::vector<int> painted;
    list->OnDrawItem = [&](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& r, uint8_t) {
        painted.push_back(index);
        EXPECT_EQ(r.Height(), 18);
        dc.FillRect(r, platform::SolidBrush(colors[list->ItemObject(index)]));
    };
    form.Show();
    pu::PumpEvents(20);
    platform::Bitmap shot = pu::CaptureControl(*list);
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_NE(std::find(painted.begin(), painted.end(), 0), painted.end());
    EXPECT_NE(std::find(painted.begin(), painted.end(), 1), painted.end());
    const platform::Rect first = list->ItemRect(0);
    const platform::Rect second = list->ItemRect(1);
    EXPECT_EQ(second.top - first.top, 18);
    EXPECT_EQ(shot.Pixel(first.left + 10, first.top + 9), colors[0]);
    EXPECT_EQ(shot.Pixel(second.left + 10, second.top + 9), colors[1]);
    EXPECT_EQ(list->ItemAtPos({second.left + 10, second.top + 9}), 1);
}

// An open owner-drawn list shows its drop-down count of rows below the
// box, each row drawn by its own index.
TEST(UiControls, OwnerDrawnComboListDropsBelowWithItsRowCount) {
    pu::Form form(nullptr);
    form.SetBounds(20, 20, 240, 80);
    auto* combo = new pu::ComboBox(&form, pu::csOwnerDrawFixed);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 200, 21);
    combo->ItemHeight = 18;
    combo->SetDropDownCount(6);
    for (int i = 0; i < 100; ++i) combo->AddItem(std::to_string(i));
    combo->SetItemIndex(0);
    std::vector<int> painted;
    combo->OnDrawItem = [&](pu::Control*, int index, platform::DeviceContext&, const platform::Rect&, uint8_t state) {
        if (!(state & pu::odComboBoxEdit)) painted.push_back(index);
    };
    form.Show();
    pu::PumpEvents(20);
    combo->SetDroppedDown(true);
    pu::PumpEvents(50);
    ASSERT_TRUE(combo->DroppedDown());
    const platform::Rect list = combo->DroppedRect();
    const platform::Point below = combo->ClientToScreen({0, combo->Height()});
    EXPECT_GE(list.top, below.y - 2);
    EXPECT_LE(list.Height(), 6 * 18 + 12);
    EXPECT_GE(list.Height(), 6 * 18);
    ASSERT_FALSE(painted.empty());
    std::sort(painted.begin(), painted.end());
    painted.erase(std::unique(painted.begin(), painted.end()), painted.end());
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    combo->SetDroppedDown(false);
}

TEST(UiControls, PaintBoxOnPaintDrawsOnTheWindow) {
    pu::Form form(nullptr);
    pu::PaintBox* box = PaintBoxOn(form, 100, 10, 10, 50, 40);
    box->OnPaint = [](pu::Control* self, platform::DeviceContext& dc) {
        dc.FillRect({0, 0, self->Width(), self->Height()}, platform::SolidBrush(platform::MakeColor(0, 128, 0)));
    };
    form.Show();
    pu::PumpEvents(20);
    platform::Bitmap shot = pu::CaptureControl(*box);
    ASSERT_EQ(shot.Width(), 50);
    EXPECT_EQ(shot.Pixel(25, 20), platform::MakeColor(0, 128, 0));
}

// A part asked to be painted whose pixels a move takes along is painted
// where they land, after any number of moves, and only there.
TEST(UiControls, PixelsWaitingToBePaintedArePaintedWhereTheMovesLeaveThem) {
    pu::Form form(nullptr);
    pu::PaintBox* box = PaintBoxOn(form, 200, 0, 0, 200, 200);
    std::vector<platform::Rect> painted;
    box->OnPaint = [&painted](pu::Control* self, platform::DeviceContext& dc) {
        dc.FillRect({0, 0, self->Width(), self->Height()}, platform::SolidBrush(platform::MakeColor(255, 255, 255)));
        for (const platform::Rect& r : dc.VisibleParts(dc.ClipBox())) painted.push_back(r);
    };
    form.Show();
    pu::PumpEvents(20);
    const auto covered = [&painted](const platform::Rect& r) {
        int64_t area = 0;
        for (const platform::Rect& p : painted) {
            const platform::Rect i{std::max(p.left, r.left), std::max(p.top, r.top), std::min(p.right, r.right),
                                   std::min(p.bottom, r.bottom)};
            if (i.left < i.right && i.top < i.bottom) area += int64_t(i.right - i.left) * (i.bottom - i.top);
        }
        return area;
    };
    painted.clear();
    // up with the whole box, then the lower half back down: the waiting
    // part went up and came back
    box->InvalidateRect({50, 150, 60, 160});
    box->ScrollRect(0, -20, {0, 0, 200, 200});
    box->ScrollRect(0, 20, {0, 100, 200, 200});
    pu::PumpEvents(20);
    EXPECT_EQ(covered({50, 150, 60, 160}), 100) << "where the waiting pixels landed";
    EXPECT_EQ(covered({0, 100, 200, 120}), 200 * 20) << "what the second move uncovered";
    EXPECT_EQ(covered({50, 170, 60, 180}), 0) << "where they never went";
    EXPECT_EQ(covered({50, 130, 60, 140}), 0) << "where they passed";
}

TEST(UiControls, ScrollBarKeepsThirtyTwoBitPositionsAndRunsOnScroll) {
    pu::ScrollBar bar(nullptr, pu::sbVertical);
    bar.SetParams(0, 0, 5000000);
    bar.SetPageSize(1000);
    bar.SmallChange = 10;
    bar.LargeChange = 900;
    int changes = 0;
    bar.OnChange = [&](pu::Component*) { ++changes; };
    std::vector<pu::ScrollCode> codes;
    bar.OnScroll = [&](pu::Component*, pu::ScrollCode code, int32_t& pos) {
        codes.push_back(code);
        if (code == pu::scTrack) pos -= pos % 100; // a handler may snap
    };
    bar.Scroll(pu::scTrack, 4000123);
    EXPECT_EQ(bar.Position(), 4000100);
    bar.Scroll(pu::scLineDown);
    EXPECT_EQ(bar.Position(), 4000110);
    bar.Scroll(pu::scBottom);
    EXPECT_EQ(bar.Position(), 5000000);
    bar.Scroll(pu::scPageDown); // clamped, no change
    EXPECT_EQ(bar.Position(), 5000000);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(codes.size(), 4u);
}

// A vertical bar of the given place and height on a form, over a range, shown.
pu::ScrollBar* ShownVerticalBar(pu::Form& form, int32_t left, int32_t height, int32_t max, int32_t page) {
    form.SetClientSize(left + 40, height);
    auto* bar = new pu::ScrollBar(&form, pu::sbVertical);
    bar->SetParent(&form);
    bar->SetBounds(left, 0, 17, height);
    bar->SetParams(0, 0, max);
    bar->SetPageSize(page);
    form.Show();
    pu::PumpEvents(20);
    return bar;
}

int DifferingPixels(const platform::Bitmap& a, const platform::Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int n = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
}

// The bar on screen shows its position after every change, whether the
// step moved the thumb by a pixel or not.
TEST(UiControls, ScrollBarOnScreenShowsEachPosition) {
    pu::Form form(nullptr);
    pu::ScrollBar* bar = ShownVerticalBar(form, 0, 300, 5000000, 800);
    platform::Bitmap before = pu::CaptureShown(*bar);
    ASSERT_FALSE(before.IsEmpty());
    int moved = 0;
    // Small steps that keep the thumb where it is, then steps that move it,
    // the ends (where the arrows may change) and back.
    std::vector<int32_t> positions;
    for (int i = 1; i <= 5; ++i) positions.push_back(i * 18);
    for (int32_t p : {400000, 400018, 2500000, 4999000, 5000000, 4999982, 18, 0}) positions.push_back(p);
    for (int32_t p : positions) {
        SCOPED_TRACE(p);
        bar->SetPosition(p);
        pu::PumpEvents();
        const platform::Bitmap shown = pu::CaptureShown(*bar);
        EXPECT_EQ(DifferingPixels(shown, pu::CaptureControl(*bar)), 0) << "pixels that differ from the bar painted afresh";
        moved += DifferingPixels(shown, before) != 0;
        before = shown;
    }
    EXPECT_GE(moved, 4) << "the thumb moved";
}

// A tall bar is painted in bands (one pass would hand its fills to the
// toolkit's threads) unless a part of it is pressed; the picture is what the
// toolkit paints in one pass, pixel for pixel, wherever the thumb is.
TEST(UiControls, TallScrollBarShowsWhatOnePassPaints) {
    pu::Form form(nullptr);
    // Away from the pointer, which rests at the screen's corner.
    pu::ScrollBar* bar = ShownVerticalBar(form, 40, 700, 100000, 700);
    QScrollBar* ours = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = qobject_cast<QScrollBar*>(w); s && s->maximum() == 100000 - 699) ours = s;
    ASSERT_NE(ours, nullptr);
    for (int32_t p : {0, 1234, 1300, 50000, 50700, 99301, 98000}) {
        SCOPED_TRACE(p);
        bar->SetPosition(p);
        pu::PumpEvents();
        // What the moves of the thumb left on screen is the bar painted afresh.
        EXPECT_EQ(DifferingPixels(pu::CaptureShown(*bar), pu::CaptureControl(*bar)), 0);
        const QImage banded = ours->grab().toImage();
        // The state the toolkit paints in one pass; it does not change the
        // picture (only a press on a part does).
        ours->setSliderDown(true);
        const QImage whole = ours->grab().toImage();
        ours->setSliderDown(false);
        ASSERT_EQ(banded.size(), whole.size());
        int differ = 0;
        for (int y = 0; y < banded.height(); ++y)
            for (int x = 0; x < banded.width(); ++x) differ += banded.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(UiControls, PageControlChangesPagesAndOnChangingCanRefuse) {
    pu::Form form(nullptr);
    form.SetClientSize(300, 200);
    auto* pc = new pu::PageControl(&form);
    pc->SetParent(&form);
    pc->SetAlign(pu::alClient);
    std::vector<pu::TabSheet*> sheets;
    for (const char* name : {"&General", "&View", "&Save"}) {
        auto* s = new pu::TabSheet(&form);
        s->SetText(name);
        s->SetPageControl(pc);
        sheets.push_back(s);
    }
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    EXPECT_TRUE(sheets[0]->Visible());
    EXPECT_FALSE(sheets[1]->Visible());
    bool allow = false;
    int changes = 0;
    pc->OnChanging = [&](pu::Component*, bool& a) { a = allow; };
    pc->OnChange = [&](pu::Component*) { ++changes; };
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    allow = true;
    pc->SelectNextPage(true);
    pc->SelectNextPage(true);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    EXPECT_TRUE(sheets[2]->Visible());
    EXPECT_EQ(changes, 2);
    delete sheets[1];
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
}

TEST(UiControls, RadioButtonsOfOneParentAreExclusive) {
    pu::Form form(nullptr);
    auto* g1 = new pu::GroupBox(&form);
    auto* g2 = new pu::GroupBox(&form);
    g1->SetParent(&form);
    g2->SetParent(&form);
    std::vector<pu::RadioButton*> r;
    for (pu::Control* parent : {static_cast<pu::Control*>(g1), static_cast<pu::Control*>(g1), static_cast<pu::Control*>(g2)}) {
        auto* b = new pu::RadioButton(&form);
        b->SetParent(parent);
        b->SetText("&Choice");
        b->SetBounds(8, 20 + 24 * static_cast<int>(r.size()), 100, 17);
        r.push_back(b);
    }
    int clicks = 0;
    r[1]->OnClick = [&](pu::Component*) { ++clicks; };
    r[0]->SetChecked(true);
    r[2]->SetChecked(true);
    form.Show();
    pu::PumpEvents(20);
    pu::SimulateClick(*r[1], 6, 8); // on the round button itself
    EXPECT_FALSE(r[0]->Checked());
    EXPECT_TRUE(r[1]->Checked());
    EXPECT_TRUE(r[2]->Checked()); // another parent, another group
    EXPECT_EQ(clicks, 1);
}

TEST(UiControls, ClipboardMessagesReachTheEditAndHandlersFirst) {
    pu::Form form(nullptr);
    auto* e = new pu::Edit(&form);
    e->SetParent(&form);
    e->SetText("hello world");
    e->SetSelStart(0);
    e->SetSelLength(6);
    e->ClearSelection(); // WM_CLEAR through the message path
    EXPECT_EQ(e->GetText(), "world");
    std::vector<uint32_t> routed;
    e->SetMessageHandler(pu::WM_PASTE, [&](pu::Message& m) {
        routed.push_back(m.Msg);
        m.Result = 1;
        return true; // taken over: the edit does not paste
    });
    EXPECT_EQ(pu::SendMessage(e, pu::WM_PASTE), 1);
    EXPECT_EQ(routed, (std::vector<uint32_t>{pu::WM_PASTE}));
    EXPECT_EQ(e->GetText(), "world");
}

TEST(UiControls, PopupFormGetsCancelModeAndCanReleaseItself) {
    bool freed = false;
    struct Popup : pu::Form {
        explicit Popup(bool& f) : pu::Form(nullptr, pu::fsNormal, pu::fkPopup), freed(f) {
            SetMessageHandler(pu::WM_CANCELMODE, [this](pu::Message&) {
                Release();
                return false;
            });
        }
        ~Popup() override { freed = true; }
        bool& freed;
    };
    auto* p = new Popup(freed);
    p->SetBounds(10, 10, 100, 80);
    p->Show();
    pu::PumpEvents(10);
    pu::SendMessage(p, pu::WM_CLOSE); // what the toolkit does on a click outside
    EXPECT_FALSE(freed);               // released from the event loop, not at once
    pu::PumpEvents(20);
    EXPECT_TRUE(freed);
}

TEST(UiControls, ChildWindowsLiveInTheMainWindowsArea) {
    pu::Form main(nullptr, pu::fsMDIForm);
    main.SetClientSize(600, 400);
    pu::SetMainForm(&main);
    auto* bar = new pu::StatusBar(&main);
    bar->SetParent(&main);
    auto* a = new pu::Form(&main, pu::fsMDIChild);
    auto* b = new pu::Form(&main, pu::fsMDIChild);
    a->SetText("one");
    b->SetText("two");
    main.Show();
    a->Show();
    b->Show();
    pu::PumpEvents(20);
    EXPECT_EQ(main.MDIChildCount(), 2);
    std::vector<std::string> activations;
    a->OnActivate = [&](pu::Component*) { activations.push_back("a"); };
    a->BringToFront();
    pu::PumpEvents(10);
    EXPECT_EQ(main.ActiveMDIChild(), a);
    EXPECT_EQ(activations, (std::vector<std::string>{"a"}));
    delete a;
    EXPECT_EQ(main.MDIChildCount(), 1);
    EXPECT_EQ(bar->Top() + bar->Height(), main.ClientHeight());
    pu::SetMainForm(nullptr);
}

TEST(UiControls, DialogHookAnswersFileDialogs) {
    std::vector<pu::DialogKind> asked;
    auto previous = pu::SetDialogHook([&](pu::DialogRequest& r) {
        asked.push_back(r.Kind);
        if (r.Kind == pu::DialogKind::Save) return false;
        r.FileName = "/tmp/a.rtf";
        r.FilterIndex = 2;
        return true;
    });
    pu::OpenDialog open(nullptr);
    open.Filter = "Text|*.txt;*.text|Rich text|*.rtf";
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/a.rtf");
    EXPECT_EQ(open.Files, (std::vector<std::string>{"/tmp/a.rtf"}));
    EXPECT_EQ(open.FilterIndex, 2);
    pu::SaveDialog save(nullptr);
    save.FileName = "keep.rtf";
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "keep.rtf");
    pu::SetDialogHook(previous);
    EXPECT_EQ(asked, (std::vector<pu::DialogKind>{pu::DialogKind::Open, pu::DialogKind::Save}));
    EXPECT_EQ(pu::FilterPatterns(open.Filter, 1), (std::vector<std::string>{"*.txt", "*.text"}));
    EXPECT_TRUE(pu::FilterPatterns(open.Filter, 3).empty());
    pu::SaveDialog headless(nullptr);
    EXPECT_FALSE(headless.Execute()); // nobody to answer without a display
}

TEST(UiControls, TreeAndReportListsKeepTheirItemsAndData) {
    pu::Form form(nullptr);
    auto* tree = new pu::TreeView(&form);
    tree->SetParent(&form);
    auto* root = tree->AddChild(nullptr, "Styles", 1);
    auto* heading = tree->AddChild(root, "Heading 1", 2);
    tree->AddChild(heading, "Heading 2", 3);
    tree->AddChild(root, "Normal", 4);
    EXPECT_EQ(tree->Count(), 4);
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Item(1)->Index(), 1);
    int changes = 0;
    tree->OnChange = [&](pu::Component*) { ++changes; };
    tree->SetSelected(heading); // by the program: no OnChange
    EXPECT_EQ(tree->Selected(), heading);
    tree->DeleteNode(heading);  // with its child
    EXPECT_EQ(tree->Count(), 2);
    EXPECT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Item(0)->Text(), "Normal");
    EXPECT_EQ(changes, 0);

    auto* list = new pu::ListView(&form);
    list->SetParent(&form);
    list->AddColumn("Name", 100);
    list->AddColumn("Size", 60);
    const int row = list->AddItem("a.rtf", 77);
    list->SetSubItem(row, 1, "12 KB");
    list->AddItem("b.rtf");
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(list->ItemText(0, 1), "12 KB");
    EXPECT_EQ(list->ItemData(0), 77);
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    list->DeleteItem(0);
    EXPECT_EQ(list->ItemText(0), "b.rtf");
}

// A node dragged in the tree drops only where the accept test lets it,
// after the pointer passed the drag threshold; Escape ends a drag unused.
TEST(UiControls, TreeDragsANodeOntoAcceptedNodes) {
    pu::Form form(nullptr);
    form.SetBounds(0, 0, 240, 200);
    auto* tree = new pu::TreeView(&form);
    tree->SetParent(&form);
    tree->SetBounds(0, 0, 220, 180);
    auto* a = tree->AddChild(nullptr, "A", 1);
    auto* b = tree->AddChild(nullptr, "B", 2);
    auto* c = tree->AddChild(nullptr, "C", 3);
    form.Show();
    pu::PumpEvents();
    std::vector<std::pair<intptr_t, intptr_t>> drops;
    tree->OnDragAccept = [](pu::TreeNode*, pu::TreeNode* target) { return target->Data != 3; };
    tree->OnNodeDrop = [&](pu::TreeNode* d, pu::TreeNode* t) { drops.emplace_back(d->Data, t->Data); };
    auto mid = [&](pu::TreeNode* n) {
        const platform::Rect r = tree->NodeRect(n);
        return std::pair<int, int>{r.left + 10, (r.top + r.bottom) / 2};
    };
    ASSERT_FALSE(tree->NodeRect(c).IsEmpty());
    EXPECT_EQ(tree->NodeAt(mid(b).first, mid(b).second), b);
    EXPECT_EQ(tree->NodeAt(5, 175), nullptr);
    tree->SetSelected(a);
    struct TCase {
        const char* Name;
        pu::TreeNode* Target;
        bool Escape;
        size_t Drops;
    } cases[] = {
        {"onto an accepted node", b, false, 1},
        {"onto a refused node", c, false, 1},
        {"onto itself, refused by nobody", a, false, 2},
        {"ended by Escape", b, true, 2},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        const auto [ax, ay] = mid(a);
        const auto [tx, ty] = mid(k.Target);
        pu::SimulateMouseDown(*tree, ax, ay);
        pu::SimulateMouseMove(*tree, ax + 1, ay);  // inside the threshold: no drag
        EXPECT_EQ(tree->Dragged(), nullptr);
        pu::SimulateMouseMove(*tree, ax + 40, ay);  // past it: the drag starts
        pu::SimulateMouseMove(*tree, tx, ty);
        EXPECT_EQ(tree->Dragged(), a);
        EXPECT_EQ(tree->DropTarget(), k.Target == c ? nullptr : k.Target);
        if (k.Escape) {
            tree->SetFocus();
            pu::SimulateKey(pu::VK_ESCAPE);
            EXPECT_EQ(tree->Dragged(), nullptr);
        }
        pu::SimulateMouseUp(*tree, tx, ty);
        EXPECT_EQ(drops.size(), k.Drops);
        EXPECT_EQ(tree->Dragged(), nullptr);
        EXPECT_EQ(tree->Selected(), a);  // the drop target showed only while dragging
    }
    EXPECT_EQ(drops.front(), (std::pair<intptr_t, intptr_t>{1, 2}));
}

TEST(UiControls, StatusBarPanelsAndProgressSteps) {
    pu::StatusBar bar(nullptr);
    bar.SetBounds(0, 0, 300, 19);
    bar.AddPanel({"Page 1", 100});
    bar.AddPanel({"Ins", 40});
    bar.AddPanel({"", 50});
    EXPECT_EQ(bar.PanelAt(99), 0);
    EXPECT_EQ(bar.PanelAt(100), 1);
    EXPECT_EQ(bar.PanelAt(250), 2); // the last panel takes the rest
    EXPECT_EQ(bar.PanelAt(300), -1);
    bar.SetSimplePanel(true);
    EXPECT_EQ(bar.PanelAt(10), -1);

    pu::ProgressBar p(nullptr);
    p.SetRange(0, 25);
    p.Step = 10;
    p.StepIt();
    p.StepIt();
    EXPECT_EQ(p.Position(), 20);
    p.StepIt(); // past the end it starts again
    EXPECT_EQ(p.Position(), 5);
}

TEST(UiControls, EditableComboBoxTakesTypedKeysThroughItsOwnEvents) {
    pu::Form form(nullptr);
    auto* combo = new pu::ComboBox(&form, pu::csDropDown);
    combo->SetParent(&form);
    combo->SetItems({"Arial", "Times"});
    std::string keys;
    combo->OnKeyPress = [&](pu::Component*, char16_t& ch) {
        keys += static_cast<char>(ch);
        if (ch == u'9') ch = 0; // no digits in a font name
    };
    int changes = 0;
    combo->OnChange = [&](pu::Component*) { ++changes; };
    form.Show();
    pu::PumpEvents(20);
    combo->SetFocus();
    pu::PumpEvents();
    ASSERT_TRUE(combo->Focused());
    pu::SimulateTyping("Ta9");
    EXPECT_EQ(keys, "Ta9");
    EXPECT_EQ(combo->GetText(), "Ta");
    EXPECT_EQ(changes, 2);
}

TEST(UiControls, EditableComboBoxKeepsWhatIsTypedWithoutCompletingItFromItsItems) {
    pu::Form form(nullptr);
    auto* combo = new pu::ComboBox(&form, pu::csDropDown);
    combo->SetParent(&form);
    combo->SetItems({"500%", "250%", "50%", "25%"});
    form.Show();
    pu::PumpEvents(20);
    combo->SetFocus();
    pu::PumpEvents();
    ASSERT_TRUE(combo->Focused());
    pu::SimulateTyping("50");
    EXPECT_EQ(combo->GetText(), "50");
    ASSERT_TRUE(pu::SimulateKey(pu::VK_RETURN));
    pu::PumpEvents();
    EXPECT_EQ(combo->GetText(), "50");
}

TEST(UiControls, WheelEventsArriveAsWheelMessagesWithKeysDeltaAndPoint) {
    pu::Form form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    auto* panel = new pu::Panel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 150);
    form.Show();
    std::vector<pu::Message> got;
    panel->SetMessageHandler(pu::WM_MOUSEWHEEL, [&](pu::Message& m) {
        got.push_back(m);
        return true;
    });
    struct Case {
        int delta;
        pu::ShiftState shift;
        bool pixels;
        uintptr_t keys;
    } cases[] = {
        {120, 0, false, 0},
        {-240, pu::ssCtrl, false, pu::MK_CONTROL},
        {-7, pu::ssShift, true, pu::MK_SHIFT | pu::MK_WHEELPIXELS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        got.clear();
        pu::SimulateWheel(*panel, c.delta, c.shift, 30, 40, c.pixels);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(pu::WheelDelta(got[0].WParam), c.delta);
        EXPECT_EQ(pu::WheelKeys(got[0].WParam), c.keys);
        EXPECT_EQ(pu::ParamX(got[0].LParam), 30);
        EXPECT_EQ(pu::ParamY(got[0].LParam), 40);
    }
    EXPECT_GE(pu::WheelScrollLines(), 1);
}
