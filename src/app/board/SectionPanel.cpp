// The Sections page: the list of sections and the property box.
#include "app/board/SectionPanel.h"

#include <algorithm>

#include "app/core/Command.h"
#include "app/board/ControlBoard.h"
#include "app/core/Shell.h"
#include "app/board/SectionDescription.h"
#include "dialogs/page/PageSettingsDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/undo/Operation.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "editing/operations/FormatPage.h"
#include "editing/structure/OwnOperation.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// Shows a document's sections in a list above a box of clickable text, and carries out what a
// click in that text asks for. Refresh gets the highlighted section's marked-up description;
// SetPropText breaks it into lines and finds its links, and painting and hit testing read those
// results. A clicked link's number goes through OnLink to ExecuteLink, which acts on it and
// normally ends in another Refresh. The highlight is kept in the document's board state rather
// than in the list, and links do nothing until Refresh has supplied a document.
TSectionPanel* g_sectionPanel = nullptr;
constexpr uint8_t kKindFormatSections = 44;
constexpr int32_t kCursorArrow = 1, kCursorFinger = 20;

bool TogglesOnly(int32_t link) { return (link >= 0 && link <= 5) || link == 11 || link == 12 || link == 38 || link == 39; }

} // namespace

// ---- Line breaking and links ------------------------------------------------------------

std::vector<TSectPropLine> BreakSectPropLines(const std::string& text, int32_t width, TByteMeasure measure,
                                              void* context) {
    // Fills lines greedily. Widths gets one entry per byte, 0 for markup, so entry k belongs to
    // text byte Start + k; painting and hit testing rely on that. The toggles run on from line to
    // line and are stored at each line's start, so painting can begin at any line.
    std::vector<TSectPropLine> lines;
    const int32_t n = int32_t(text.size());
    bool bold = false, link = false, grey = false;
    int32_t pos = 0;
    if (n == 0) lines.push_back({});
    while (pos < n) {
        TSectPropLine line;
        line.Start = pos;
        line.Bold = bold, line.Link = link, line.Grey = grey;
        int32_t x = 0, i = pos, breakAt = -1;
        bool breakBold = bold, breakLink = link, breakGrey = grey, full = false;
        while (i < n) {
            const uint8_t c = uint8_t(text[size_t(i)]);
            if (c == 2) {
                // The hidden number goes whole, so a link never loses its number to a line end.
                size_t end = text.find('\x03', size_t(i));
                // Without a closing 3 the number runs to the end of the text, so the scan still
                // ends.
                const int32_t last = end == std::string::npos ? n - 1 : int32_t(end);
                for (; i <= last; ++i) line.Widths.push_back(0);
                continue;
            }
            // Byte 4 takes no width and flips no toggle, so titles are not drawn as links.
            if (c == 1 || c == 4 || c == 9 || c == 11) {
                if (c == 1) link = !link;
                if (c == 9) bold = !bold;
                if (c == 11) grey = !grey;
                line.Widths.push_back(0);
                ++i;
                continue;
            }
            // The line end stays with the line it closes: the bytes "a", 13, "b" give a line of
            // length 2 at 0 and one of length 1 at 2.
            if (c == 13) {
                line.Widths.push_back(0);
                ++i;
                break;
            }
            int32_t w = 0;
            // The painted boxes are 9 and 13 pixels wide, so these widths leave a gap of 3 before
            // the text.
            if (c == 5 || c == 6) w = 12;
            else if (c == 7 || c == 8) w = 16;
            else w = measure(c == 160 ? uint8_t(' ') : c, bold, context);
            // A space skips the width check, so it may hang past the right edge instead of
            // starting the next line. Byte 160 does not come here and so offers no place to break.
            if (c == 32) {
                line.Widths.push_back(w);
                x += w;
                ++i;
                breakAt = i;
                breakBold = bold, breakLink = link, breakGrey = grey;
                continue;
            }
            // Every line takes at least one byte: a box narrower than a letter still ends.
            if (x + w > width && i > pos) {
                full = true;
                break;
            }
            line.Widths.push_back(w);
            x += w;
            ++i;
        }
        // Goes back to just after the last space and restores the toggles of that point. With
        // letters 1 wide and a width of 6, "one two" is full at the last "o"; breakAt is 4, so
        // this line keeps "one " and the next starts at "two". A word without a space before it on
        // the line is cut where it stops fitting.
        if (full && breakAt > pos) {
            line.Widths.resize(size_t(breakAt - pos));
            i = breakAt;
            bold = breakBold, link = breakLink, grey = breakGrey;
        }
        line.Length = i - pos;
        lines.push_back(std::move(line));
        pos = i;
    }
    return lines;
}

std::vector<TSectPropHLink> FindSectPropLinks(const std::string& text) {
    std::vector<TSectPropHLink> links;
    // Marks alternate between opening and closing; a link still open at the end of the text is not
    // listed.
    bool open = false;
    TSectPropHLink current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\x01' && c != '\x04') continue;
        if (!open) {
            current = {};
            current.TitleLink = c == '\x04';
            // The range runs from the byte after the opening mark to one past the closing mark.
            // For the bytes 1, 2, "9", 3, "Go", 1 that is StartPos 1, EndPos 7 and LinkId 9.
            current.StartPos = int32_t(i) + 1;
            if (i + 1 < text.size() && text[i + 1] == '\x02') {
                // Capped at 1 << 20 after each digit, so a long run of digits cannot overflow.
                int32_t id = 0;
                for (size_t k = i + 2; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
                    id = std::min(id * 10 + (text[k] - '0'), 1 << 20);
                current.LinkId = id;
            }
        } else {
            current.EndPos = int32_t(i) + 1;
            links.push_back(current);
        }
        open = !open;
    }
    return links;
}

// ---- The property box ---------------------------------------------------------------------

TSectPropBox::TSectPropBox(pu::Component* owner) : pu::Control(owner) {
    SetColor(pu::clWindow);
    pu::FontDesc desc;
    desc.Name = "Liberation Sans";
    desc.Size = 8;
    normal_ = pu::MakeFontHandle(desc);
    desc.Bold = true;
    bold_ = pu::MakeFontHandle(desc);
    {
        platform::Bitmap bitmap(1, 1);
        platform::DeviceContext dc(bitmap);
        dc.SelectFont(normal_);
        // The regular font's height serves bold text too; it is at least 1 because it is used as a
        // divisor.
        lineHeight_ = std::max(1, dc.GetTextMetrics().Height);
    }
    bar_ = new pu::ScrollBar(this, pu::sbVertical);
    bar_->SetParent(this);
    bar_->SetVisible(false);
    bar_->OnChange = [this](pu::Component*) {
        // UpdateLayout clears scrolling_ while it sets up the bar, so changes it causes itself do
        // not move the text.
        if (!scrolling_) return;
        // With 20 lines and 8 shown the top line stops at 12, although the bar's own range runs to
        // 19.
        const int32_t top = std::clamp(bar_->Position(), 0, std::max(0, int32_t(lines_.size()) - ShownLines));
        if (top != topLine_) {
            topLine_ = top;
            Invalidate();
        }
    };
    pu::SetMouseTracking(*this, true);
}

int32_t TSectPropBox::Measure(uint8_t byte, bool bold) const {
    platform::Bitmap bitmap(1, 1);
    platform::DeviceContext dc(bitmap);
    dc.SelectFont(bold ? bold_ : normal_);
    const char c = char(byte);
    return dc.TextExtent(std::string_view(&c, 1)).cx;
}

void TSectPropBox::SetPropText(const std::string& text, bool grey) {
    // Refresh hands over the text each time it runs; when nothing changed, layout and repaint are
    // skipped.
    if (text == text_ && grey == grey_) return;
    text_ = text;
    grey_ = grey;
    UpdateLayout();
    Invalidate();
}

void TSectPropBox::UpdateLayout() {
    // One measuring context for the whole text, widths cached per byte and style.
    struct TCache {
        const TSectPropBox* Box;
        int32_t Widths[2][256];
    } cache{this, {}};
    for (auto& row : cache.Widths) std::fill(std::begin(row), std::end(row), -1);
    auto measure = [](uint8_t byte, bool bold, void* context) {
        auto* c = static_cast<TCache*>(context);
        int32_t& w = c->Widths[bold ? 1 : 0][byte];
        if (w < 0) w = c->Box->Measure(byte, bold);
        return w;
    };
    // Tried at full width first; if there are more lines than fit, the text is broken again,
    // narrower by the scroll bar. The 10 pixels are the 5 before the text, where painting starts,
    // and 5 after it.
    lines_ = BreakSectPropLines(text_, Width() - 10, measure, &cache);
    const int bar = pu::ScrollBarExtent();
    if (int32_t(lines_.size()) > ShownLines) {
        lines_ = BreakSectPropLines(text_, Width() - bar - 10, measure, &cache);
        topLine_ = std::clamp(topLine_, 0, std::max(0, int32_t(lines_.size()) - ShownLines));
        scrolling_ = false;
        bar_->SetBounds(Width() - bar - 2, 2, bar, std::max(0, Height() - 4));
        bar_->LargeChange = std::max(1, ShownLines - 1);
        bar_->SetParams(topLine_, 0, int32_t(lines_.size()) - 1);
        bar_->SetPageSize(ShownLines);
        bar_->SetVisible(true);
        scrolling_ = true;
    } else {
        topLine_ = 0;
        bar_->SetVisible(false);
        scrolling_ = false;
    }
    links_ = FindSectPropLinks(text_);
}

// The result points into links_ and lasts until the next UpdateLayout, so callers must not keep it
// across anything that can change the text.
const TSectPropHLink* TSectPropBox::LinkAt(int x, int y) const {
    if (lineHeight_ <= 0 || y < 4) return nullptr;
    const int32_t line = (y - 4) / lineHeight_ + topLine_;
    if (line < topLine_ || line >= topLine_ + ShownLines || line >= int32_t(lines_.size())) return nullptr;
    const TSectPropLine& l = lines_[size_t(line)];
    // Adds up widths until x is passed. Markup has width 0 and is never hit. A point in the left
    // margin hits the first visible byte; one past the line's end leaves byte at -1 and finds no
    // link.
    int32_t right = 5, byte = -1;
    for (size_t k = 0; k < l.Widths.size(); ++k) {
        right += l.Widths[k];
        if (right > x && l.Widths[k] > 0) {
            byte = l.Start + int32_t(k);
            break;
        }
    }
    if (byte < 0) return nullptr;
    const TSectPropHLink* found = nullptr;
    for (const TSectPropHLink& link : links_)
        if (link.StartPos <= byte && byte < link.EndPos) found = &link;
    return found;
}

void TSectPropBox::PaintControl(platform::DeviceContext& dc) {
    const int w = Width(), h = Height();
    dc.FillRect({0, 0, w, h}, platform::SolidBrush(pu::ResolveColor(pu::clWindow)));
    dc.SaveDC();
    dc.IntersectClipRect({2, 2, w - 2 - (bar_->Visible() ? pu::ScrollBarExtent() : 0), h - 2});
    dc.SetBkMode(platform::BkMode::Transparent);
    const platform::ColorRef text = pu::ResolveColor(grey_ ? pu::clGrayText : pu::clWindowText);
    // Draws one line more than ShownLines; the clip rectangle cuts off what does not fit.
    for (int32_t n = topLine_; n < int32_t(lines_.size()) && n < topLine_ + ShownLines + 1; ++n) {
        const TSectPropLine& line = lines_[size_t(n)];
        bool bold = line.Bold, link = line.Link, grey = line.Grey;
        int32_t x = 5;
        const int32_t y = (n - topLine_) * lineHeight_ + 4;
        for (int32_t k = 0; k < line.Length; ++k) {
            const uint8_t c = uint8_t(text_[size_t(line.Start + k)]);
            // Read before the branches below move k. For byte 2 it is 0, so x stays put while k
            // jumps over the hidden number to its closing 3.
            const int32_t advance = line.Widths[size_t(k)];
            if (c == 1) link = !link;
            else if (c == 9) bold = !bold;
            else if (c == 11) grey = !grey;
            else if (c == 2) {
                while (k + 1 < line.Length && text_[size_t(line.Start + k)] != '\x03') ++k;
            } else if (c == 5 || c == 6) {
                // Centres the 9-pixel box in the line. Both kinds get the horizontal bar of a
                // minus; the upright that makes it a plus is added for a collapsed category.
                const int32_t by = y + (lineHeight_ - 9) / 2;
                const platform::Brush pen = platform::SolidBrush(text);
                dc.FrameRect({x, by, x + 9, by + 9}, pen);
                dc.FillRect({x + 2, by + 4, x + 7, by + 5}, pen);
                if (c == 6) dc.FillRect({x + 4, by + 2, x + 5, by + 7}, pen);
            } else if (c == 7 || c == 8) {
                const int32_t by = y + (lineHeight_ - 13) / 2;
                dc.FillRect({x, by, x + 13, by + 13}, platform::SolidBrush(pu::ResolveColor(pu::clWindow)));
                dc.FrameRect({x, by, x + 13, by + 13}, platform::SolidBrush(pu::ResolveColor(pu::clBtnShadow)));
                if (c == 8)
                    for (int d = 0; d < 3; ++d) {
                        dc.FillRect({x + 3 + d, by + 6 + d, x + 4 + d, by + 8 + d}, platform::SolidBrush(text));
                        dc.FillRect({x + 6 + d, by + 8 - d, x + 7 + d, by + 9 - d}, platform::SolidBrush(text));
                    }
            } else if (c >= 32 && c != 13) {
                dc.SelectFont(bold ? bold_ : normal_);
                dc.SetTextColor(grey ? pu::ResolveColor(pu::clGrayText) : link ? platform::ColorRef(pu::clBlue) : text);
                const char ch = c == 160 ? ' ' : char(c);
                dc.TextOut(x, y, std::string_view(&ch, 1));
                // The underline is drawn piece by piece, as wide as the character. An ordinary
                // space leaves a gap in it, while byte 160 is underlined, so "View / Edit" gets an
                // unbroken line.
                if (link && c != 32)
                    dc.FillRect({x, y + lineHeight_ - 2, x + advance, y + lineHeight_ - 1},
                                platform::SolidBrush(pu::clBlue));
            }
            x += advance;
        }
    }
    dc.RestoreDC();
    // Drawn after RestoreDC, because the clip rectangle leaves out the two-pixel border.
    pu::DrawFrame3D(dc, {0, 0, w, h}, false);
}

std::string SectPropLinkHint(int32_t link) {
    switch (link) {
    case 6:
    case 7: return "Click to change break type";
    case 8: return "Click to change column settings of highlighted section";
    case 9: return "Click to change paper format of highlighted section";
    case 10: return "Click to change page margins of highlighted section";
    case 13: return "Click to change page numbering options of highlighted section";
    case 40:
    case 41: return "Click to change the footnote/endnote options";
    default: break;
    }
    if (link >= 42) return "Click to highlight Section " + std::to_string(link - 41);
    if (link >= 14 && link <= 37) {
        // Undoes 14 + 4 * slot + action: link 27 gives 13, so slot 3 and action 1, "Click to view
        // footer".
        const int32_t slot = (link - 14) / 4;
        const std::string word = slot == 0 || slot == 1 || slot == 4 ? "header" : "footer";
        switch ((link - 14) % 4) {
        case 0: return "Click to create " + word + " for highlighted section";
        case 1: return "Click to view " + word;
        case 2: return "Click to create own " + word + " for highlighted section";
        default: return "Click to delete " + word;
        }
    }
    return {};
}

void TSectPropBox::WndProc(pu::Message& m) {
    switch (m.Msg) {
    case pu::CM_HINTSHOW:
        // The action link under the pointer says what a click does.
        if (auto* info = reinterpret_cast<pu::HintInfo*>(m.LParam)) {
            // Runs before LinkAt, as a pending update may replace the text and rebuild the links
            // the pointer would refer to.
            Shell().UpdatePendingUI();
            const TSectPropHLink* link = LinkAt(info->X, info->Y);
            info->Text = link && !link->TitleLink && link->LinkId > 5 ? SectPropLinkHint(link->LinkId) : std::string();
            info->ReshowTimeout = 300;
            m.Result = 0;
            return;
        }
        break;
    case pu::WM_MOUSEMOVE: {
        const TSectPropHLink* link = LinkAt(pu::ParamX(m.LParam), pu::ParamY(m.LParam));
        pu::SetControlCursor(*this, link && !link->TitleLink && !TogglesOnly(link->LinkId) ? kCursorFinger : kCursorArrow);
        break;
    }
    case pu::WM_LBUTTONUP:
        if (const TSectPropHLink* link = LinkAt(pu::ParamX(m.LParam), pu::ParamY(m.LParam)); link && !link->TitleLink)
            if (OnLink) {
                // The number is copied first because the handler can refresh the box, which
                // rebuilds links_ and leaves link dangling.
                const int32_t id = link->LinkId;
                OnLink(id);
                return;
            }
        break;
    case pu::WM_LBUTTONDBLCLK:
        if (const TSectPropHLink* link = LinkAt(pu::ParamX(m.LParam), pu::ParamY(m.LParam));
            link && link->TitleLink && link->LinkId <= 5 && OnLink) {
            const int32_t id = link->LinkId;
            OnLink(id);
            return;
        }
        break;
    case pu::WM_SIZE:
        // The base class handles the new size before the text is broken again.
        pu::Control::WndProc(m);
        UpdateLayout();
        return;
    default: break;
    }
    pu::Control::WndProc(m);
}

// ---- The page -----------------------------------------------------------------------------

TSectionPanel::TSectionPanel(pu::Component* owner) : pu::Control(owner) {
    // The first panel made is the one SectionPanel returns; a further one does not replace it, and
    // the destructor clears the pointer only for that first panel.
    if (!g_sectionPanel) g_sectionPanel = this;
    pu::FontDesc bold;
    bold.Name = "Liberation Sans";
    bold.Bold = true;
    listLabel_ = new pu::Label(this);
    listLabel_->SetParent(this);
    listLabel_->SetParentFont(false);
    listLabel_->SetFont(bold);
    listLabel_->SetText("Sections:");
    List = new pu::ListBox(this);
    List->SetParent(this);
    List->SetItemHeight(18);
    // The list's go-to command, which a double click runs through Tag.
    List->Tag = 15675;
    boxLabel_ = new pu::Label(this);
    boxLabel_->SetParent(this);
    boxLabel_->SetParentFont(false);
    boxLabel_->SetFont(bold);
    boxLabel_->SetText("Section properties:");
    Box = new TSectPropBox(this);
    Box->SetParent(this);
    List->OnClick = [this](pu::Component*) {
        // The click is stored in the board state before Refresh, which sets the list and the box
        // from that state.
        if (doc_ && List->ItemIndex() >= 0) BoardStateOf(*doc_).HighlightedSection = List->ItemIndex();
        if (doc_) Refresh(*doc_);
        Shell().RequestUpdateUI();
    };
    List->OnDblClick = [this](pu::Component*) { GetCommandManager().Execute(int32_t(List->Tag)); };
    Box->OnLink = [this](int32_t link) { ExecuteLink(link); };
}

TSectionPanel::~TSectionPanel() {
    if (g_sectionPanel == this) g_sectionPanel = nullptr;
}

TSectionPanel* SectionPanel() { return g_sectionPanel; }

void TSectionPanel::ArrangeControls(int width, int height) {
    if (width <= 0) return;
    listLabel_->SetBounds(2, 0, width - 4, 15);
    // The list takes 40 percent of the height up to 100 pixels: 80 at a height of 200, 100 at 300.
    List->SetBounds(2, 17, width - 4, std::min(100, height * 40 / 100));
    const int labelTop = List->Top() + List->Height() + 2;
    boxLabel_->SetBounds(2, labelTop, width - 4, 15);
    Box->ShownLines = std::max(1, (height - labelTop - 27) / std::max(1, Box->LineHeight()));
    Box->SetBounds(2, labelTop + 17, width - 4, Box->ShownLines * Box->LineHeight() + 8);
    Box->UpdateLayout();
}

void TSectionPanel::WndProc(pu::Message& m) {
    if (m.Msg == pu::WM_SIZE) {
        pu::Control::WndProc(m);
        ArrangeControls(Width(), Height());
        return;
    }
    pu::Control::WndProc(m);
}

void TSectionPanel::Refresh(TDoc& doc, bool sectionsChanged) {
    doc_ = &doc;
    doc.UpdateSections();
    TBoardDocState& state = BoardStateOf(doc);
    const int32_t count = int32_t(doc.Sections.size());
    bool rebuild = sectionsChanged || List->ItemCount() != count;
    // An equal count is not enough: a section deleted and another added would leave stale
    // addresses in the list, so the items are compared by section address.
    for (int32_t i = 0; i < count && !rebuild; ++i)
        rebuild = List->ItemObject(i) != reinterpret_cast<intptr_t>(doc.Sections[size_t(i)].get());
    if (state.HighlightedSection >= count) state.HighlightedSection = -1;
    if (state.HighlightedSection < 0) {
        // The section the user works in: the edited header's page, the
        // selection's, or the caret's; a selection over several names none.
        const TSection* section = nullptr;
        if (doc.EditedHeaderFooter) {
            section = doc.SectionOfPage(doc.EditedHeaderFooterPage);
        } else if (HasSelection(doc)) {
            const std::vector<TSection*> touched = doc.SectionsOfFragments(*doc.Selection);
            if (touched.size() == 1) section = touched.front();
        } else if (doc.StoryOf(doc.Caret.Par) == stMain) {
            section = doc.SectionOf(doc.Caret.Par);
        }
        if (section) {
            state.HighlightedSection = section->Index;
            // The list scrolls just far enough to show the section. With 5 rows and a top of 0,
            // index 7 moves the top to 3.
            const int rows = std::max(1, List->ClientHeight() / std::max(1, List->ItemHeight()));
            if (section->Index < state.SectionListTop) state.SectionListTop = section->Index;
            else if (section->Index >= state.SectionListTop + rows) state.SectionListTop = section->Index - rows + 1;
        }
    }
    if (rebuild || List->ItemIndex() != state.HighlightedSection || List->TopIndex() != state.SectionListTop) {
        if (rebuild) {
            List->ClearItems();
            for (int32_t i = 0; i < count; ++i)
                List->AddItem("Section " + std::to_string(i + 1), reinterpret_cast<intptr_t>(doc.Sections[size_t(i)].get()));
        }
        List->SetItemIndex(state.HighlightedSection);
        List->SetTopIndex(std::max(0, state.SectionListTop));
    }
    if (state.HighlightedSection < 0) Box->SetPropText(kNoSectionText, true);
    else Box->SetPropText(DescribeSection(doc, state.HighlightedSection), false);
}

void TSectionPanel::ForgetDocument(const TDoc* doc) {
    // Acts only when the document is the one shown. Dropping doc_ makes ExecuteLink return at
    // once, and clearing the list removes the section addresses its items hold.
    if (!doc || doc != doc_) return;
    doc_ = nullptr;
    List->ClearItems();
    Box->SetPropText(kNoSectionText, true);
}

// Deletes, shows or creates a header or footer for one slot. Creating goes in steps: switch on the
// page option the slot needs, create the field, paginate, then open it on the first page that uses
// it. If no page does, the new field is undone and a message explains why.
void TSectionPanel::HeaderFooterLink(TDoc& doc, TSection& s, int32_t index, int32_t slot, int32_t action) {
    enum { hfCreate = 0, hfView = 1, hfCreateOwn = 2, hfDelete = 3 };
    const int32_t number = index + 1;
    const std::string word = IsHeaderSlot(slot) ? "header" : "footer";
    doc.SetViewMode(0);
    auto leaveEditing = [&doc] {
        if (doc.EditedHeaderFooter) GetCommandManager().Execute(7200);
    };
    if (action == hfDelete) {
        leaveEditing();
        DeleteSectionHeaderFooter(doc, s, slot);
        return;
    }
    if (action == hfCreate && (slot == hfFirstHeader || slot == hfFirstFooter) && !s.PageParams.DifferentFirstPage) {
        if (ShowMessageBox(FormatSectionText("You need to activate \"Different header and footer on the first page of Section "
                                  "%d\" before a First Page %s can be created.\r\rWould you like Velmoria to activate "
                                  "this option for you?",
                                  number, word.c_str()),
                           mkConfirmation, mbYes | mbNo) != mrYes)
            return;
        // This link toggles, so it may be followed only because the test above found the option
        // off. It makes its own operation, separate from the creation below.
        ExecuteLink(38);
    } else if (action == hfCreate && (slot == hfEvenHeader || slot == hfEvenFooter) && !s.PageParams.DifferentOddEven) {
        if (ShowMessageBox("You need to activate \"All the document sections have different headers/footers on odd and "
                           "even pages\" before specific headers or footers can be created for odd or even pages.\r\r"
                           "Would you like Velmoria to activate this option for you?",
                           mkConfirmation, mbYes | mbNo) != mrYes)
            return;
        ExecuteLink(39);
    }
    TField* hf = s.HeaderFooter[slot];
    // A view of the header or footer already being edited just scrolls to the caret instead of
    // closing and reopening it.
    if (action == hfView && hf && doc.EditedHeaderFooter == hf) {
        ScrollCaretIntoView(doc, 2);
        return;
    }
    leaveEditing();
    // Taken after editing is left and the option set, so a difference later on comes from the
    // creation alone.
    const int32_t undoBefore = doc.UndoIndex;
    // An existing field is opened and not created again. This happens in Section 1, where a blank
    // header is offered with a Create link.
    if ((action == hfCreate || action == hfCreateOwn) && !hf) hf = CreateSectionHeaderFooter(doc, s, slot, action == hfCreateOwn);
    if (!hf) return;
    // Pagination runs to the document's end because the search below goes through doc.Pages for
    // the field and could miss it on pages not laid out yet.
    Paginate(doc, 0, PaginateToEnd, 0);
    int32_t page = -1;
    for (size_t i = 0; i < doc.Pages.size() && page < 0; ++i)
        if (doc.Pages[i]->Header == hf || doc.Pages[i]->Footer == hf) page = int32_t(i);
    if (page >= 0) {
        EditHeaderFooter(doc, hf, page, nullptr);
        return;
    }
    if (action == hfCreate || action == hfCreateOwn) {
        // Made for no page: taken back whole, and not left for Redo either.
        if (doc.UndoIndex != undoBefore) {
            UndoOperations(doc, true);
            ClearRedo(doc);
        }
        BoardStateOf(doc).HighlightedSection = index;
        std::string text = FormatSectionText("This %s cannot be created because currently no page of the required type belongs "
                                  "to Section %d.\rPlease create the required page type for Section %d, and try again.",
                                  word.c_str(), number, number);
        ShowInfo(text);
        return;
    }
    ShowInfo(FormatSectionText("Currently, none of the document pages use this %s. Accordingly, it cannot be viewed or edited in "
                    "the document window.\r\rTo view or edit this %s in the document window, please create the "
                    "appropriate pages for Section %d, and try again. You might also need to adjust the settings at "
                    "the bottom of the \"Section properties\" box.",
                    word.c_str(), word.c_str(), number));
}

void TSectionPanel::ExecuteLink(int32_t link) {
    if (!doc_) return;
    TDoc& doc = *doc_;
    TBoardDocState& state = BoardStateOf(doc);
    const int32_t index = state.HighlightedSection;
    // s is null when no section is highlighted. The branches that test it are then skipped, while
    // category boxes and links to sections still work.
    TSection* s = index >= 0 && index < int32_t(doc.Sections.size()) ? doc.Sections[size_t(index)].get() : nullptr;
    if (link >= 0 && link <= 5) {
        // Flips one category's bit: 63 with link 2 becomes 59, which collapses the columns.
        Options.Internal.SectMan_PropCategories = uint8_t(Options.Internal.SectMan_PropCategories ^ (1u << link));
    } else if (link >= 42) {
        if (link - 42 < int32_t(doc.Sections.size())) state.HighlightedSection = link - 42;
    } else if (s && (link == 11 || link == 12 || link == 38 || link == 39)) {
        // The flag is flipped in a copy; the section itself changes through ChangePageParams,
        // inside the operation.
        TPageParams params = s->PageParams;
        uint8_t& flag = link == 11 ? params.MirrorMargins
                        : link == 12 ? params.SuppressEndnotes
                        : link == 38 ? params.DifferentFirstPage
                                     : params.DifferentOddEven;
        flag = !flag;
        TFragment range{};
        MakeFragment(s->FirstPar, 0, s->LastPar, ParLength(doc, s->LastPar), range);
        TOwnOperation op(doc, kKindFormatSections);
        ChangePageParams(doc, params, range);
        op.Finish();
    } else if (s && (link == 8 || link == 13)) {
        // The dialogs act on the caret's section: the caret goes into this one first.
        GoTo(doc, s->FirstPar, 0, 4, 0);
        GetCommandManager().Execute(link == 8 ? 15600 : 15700);
    } else if (s && (link == 6 || link == 7)) {
        // The break before the section ends the paragraph before it; the
        // break menu's commands change the break at the caret.
        const int32_t par = link == 6 ? s->FirstPar - 1 : s->LastPar;
        if (par < 0 || !doc.Par(par)) return;
        if (doc.EditedHeaderFooter) GetCommandManager().Execute(7200);
        GoTo(doc, par, std::max(0, ParLength(doc, par) - 1), 4, 0x7FFFFFFF);
        if (link == 6) ScrollCaretIntoView(doc, 2);
        // With link 6 the caret now stands in the section before, so the highlight is written back
        // to the section the link belongs to.
        state.HighlightedSection = index;
        if (platform::ui::PopupMenu* menu = Shell().PopupMenuFromResource("SECTBREAK")) {
                const platform::Point at = GetCursorScreenPos();
                menu->Popup(at.x, at.y);
            }
    } else if (s && (link == 9 || link == 10)) {
        GoTo(doc, s->FirstPar, 0, 4, 0);
        TPageParams page = s->PageParams;
        int32_t applyTo = atThisSection;
        TFragment range{};
        MakeFragment(s->FirstPar, 0, s->LastPar, ParLength(doc, s->LastPar), range);
        // The dialog gets a copy to write to; the change below uses range and so covers the whole
        // section, whatever the dialog left in applyTo or here.
        TFragment unused = range;
        bool rangeSet = false;
        TPageSettingsCall call;
        call.SectionOnly = true;
        call.CallerApplies = true;
        call.Page = link == 9 ? 1 : 0;  // the Page Format or the Margins tab
        if (ExecutePageSettingsDialog(doc, page, applyTo, unused, rangeSet, call)) {
            TOwnOperation op(doc, kKindFormatSections);
            ChangePageParams(doc, page, range);
            op.Finish();
        }
    } else if (s && link >= 14 && link <= 37) {
        // Reverses the numbering of the description: link 34 gives 20, so slot 5 and action 0,
        // create.
        HeaderFooterLink(doc, *s, index, (link - 14) / 4, (link - 14) % 4);
    } else if (s && (link == 40 || link == 41)) {
        // The dialog opens on the kind of note the link is about.
        const uint8_t kind = Options.Internal.NoteKind;
        Options.Internal.NoteKind = link == 40 ? 1 : 2;
        EditSectionNoteOptions(doc, *s);
        Options.Internal.NoteKind = kind;
    }
    // The branches that reach this point may have changed the sections, the options or the
    // highlight, so list and box are brought up to date once here.
    Refresh(doc);
    Shell().RequestUpdateUI();
}
