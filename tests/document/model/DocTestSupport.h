#pragma once
// Small builders for document tests: paragraphs of tagged text, documents
// with several stories and sections, and a window that records what the
// document asks of it.
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Doc.h"

namespace doc_test {

// Text bytes with an optional bold run ("*" toggles bold) and a closing
// paragraph mark tag.
inline void SetParText(TPar& par, std::string_view text, bool mark = true) {
    par.Content.Clear();
    bool bold = false;
    std::string run;
    auto flush = [&] {
        if (!run.empty()) par.Content.Append(run.data(), int32_t(run.size()));
        run.clear();
    };
    for (char c : text) {
        if (c == '*') {
            flush();
            bold = !bold;
            AppendParagraphTag(par.Content, caBold, bold ? 1 : 0);
        } else {
            run += c;
        }
    }
    flush();
    if (mark) AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}

// Counts of the calls a document makes on its window.
class FakeForm : public TDocFormInterface {
public:
    platform::Rect Client{0, 0, 800, 600};
    int Detached = 0, Freed = 0, Arranged = 0, Invalidated = 0, RulerRefreshes = 0, CaretUpdates = 0;
    int ScrollPositionCalls = 0;
    std::vector<platform::Point> Scrolls;  // ScrollView deltas
    platform::Point ScrollBars{};
    uint32_t Gestures = 0;

    void DetachDocument() override { ++Detached; }
    void FreeNow() override { ++Freed; }
    platform::Rect ClientRect() const override { return Client; }
    void ArrangeControls() override { ++Arranged; }
    void InvalidateView() override { ++Invalidated; }
    void RefreshRulers() override { ++RulerRefreshes; }
    void UpdateCaret() override { ++CaretUpdates; }
    void ScrollView(int32_t dx, int32_t dy) override { Scrolls.push_back({dx, dy}); }
    void SetScrollPositions(int32_t x, int32_t y) override {
        ++ScrollPositionCalls;
        ScrollBars = {x, y};
    }
    uint32_t GestureBits() const override { return Gestures; }
};

// Installs a factory that hands out the given fake window for the next
// windowed document; restores the previous factory when it goes.
class FormFactoryScope {
public:
    explicit FormFactoryScope(FakeForm* next) {
        Next() = next;
        previous_ = SetDocFormFactory([](TDoc&) -> TDocFormInterface* {
            TDocFormInterface* f = Next();
            Next() = nullptr;
            return f;
        });
    }
    ~FormFactoryScope() {
        SetDocFormFactory(previous_);
        Next() = nullptr;
    }
    FormFactoryScope(const FormFactoryScope&) = delete;
    FormFactoryScope& operator=(const FormFactoryScope&) = delete;

private:
    static FakeForm*& Next() {
        static FakeForm* next = nullptr;
        return next;
    }
    TDocFormFactory previous_;
};

}  // namespace doc_test
