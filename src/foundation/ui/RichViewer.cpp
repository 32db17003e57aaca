#include "foundation/ui/RichViewer.h"

#include <cmath>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"

namespace {

// Punctuation that may hang past the end of a line rather than start the next.
bool IsDelimiter(char c) {
    switch (c) {
    case '.': case ',': case ';': case ':': case '!': case '?': case ')': case ']': case '}':
    case '"': case '-': case '|': case '>':
        return true;
    default: return false;
    }
}

platform::ui::FontDesc StateFont(const TRichTextState& s) {
    platform::ui::FontDesc f;
    f.Name = "Arial";
    f.Size = RichViewerSettings().FontSize;
    f.Bold = s.Bold != 0;
    f.Italic = s.Italic != 0;
    f.Underline = s.Underline != 0;
    f.StrikeOut = s.StrikeOut != 0;
    f.Color = RichTextColor(s.Color);
    return f;
}

} // namespace

bool ApplyRichTextCode(char code, TRichTextState& s) {
    switch (code) {
    case 'd': s = TRichTextState{}; return true;
    case 'b': s.Bold ^= 1; return true;
    case 'i': s.Italic ^= 1; return true;
    case 'u': s.Underline ^= 1; return true;
    case 's': s.StrikeOut ^= 1; return true;
    case 'A': s.Color = 5; return true;
    case 'R': s.Color = 6; return true;
    case 'B': s.Color = 7; return true;
    case 'G': s.Color = 8; return true;
    case 'F': s.Color = 9; return true;
    default: return false;
    }
}

platform::ColorRef RichTextColor(int32_t colorIndex) {
    switch (colorIndex) {
    case 6: return platform::MakeColor(255, 0, 0);
    case 7: return platform::MakeColor(0, 0, 255);
    case 8: return platform::MakeColor(0, 128, 0);
    case 9: return platform::MakeColor(255, 0, 255);
    default: return platform::ui::clWindowText;
    }
}

TRichViewerSettings& RichViewerSettings() {
    static TRichViewerSettings settings;
    return settings;
}

// ---- Line layout ------------------------------------------------------------------

void TMessageLine::Layout(size_t start) {
    const std::string& text = Owner.Text;
    const int avail = Owner.AvailableWidth();
    Start = start;
    TRichTextState state = State;
    int lineWidth = 0;
    bool lineHasText = false;
    std::string chunk;
    size_t chunkStart = start;
    size_t end = start;  // where the line ends so far (exclusive)

    // Adds the pending chunk to the line, or ends the line before it; true
    // when the line is complete.
    auto flush = [&](bool delimiterChunk) -> bool {
        if (chunk.empty()) return false;
        const int full = Owner.Measure(state, chunk);
        // A trailing space may hang past the edge.
        const std::string body = (chunk.back() == ' ') ? chunk.substr(0, chunk.size() - 1) : chunk;
        const int needed = body.size() == chunk.size() ? full : Owner.Measure(state, body);
        if (lineWidth + needed <= avail) {
            lineWidth += full;
            lineHasText = true;
            end = chunkStart + chunk.size();
            chunk.clear();
            return false;
        }
        if (lineHasText && !delimiterChunk) {
            end = chunkStart;  // the chunk starts the next line
            chunk.clear();
            return true;
        }
        lineWidth += full;
        lineHasText = true;
        end = chunkStart + chunk.size();
        chunk.clear();
        // A paragraph end right after it ends this line anyway.
        if (end + 1 < text.size() && text[end] == '^' && text[end + 1] == 'p') {
            end += 2;
        }
        return true;
    };

    size_t i = start;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '^') {
            if (flush(false)) break;
            if (i + 1 >= text.size()) {  // a lone "^" at the end shows nothing
                end = text.size();
                i = text.size();
                break;
            }
            const char code = text[i + 1];
            i += 2;
            end = i;
            if (code == 'p') break;
            ApplyRichTextCode(code, state);
            chunkStart = i;
            continue;
        }
        if (chunk.empty()) chunkStart = i;
        const bool nextIsSpace = i + 1 < text.size() && text[i + 1] == ' ';
        if (c != ' ' && IsDelimiter(c) && (nextIsSpace || i + 1 >= text.size() || text[i + 1] == '^')) {
            // "x, " : the word first, then the delimiter (with its space) on its own.
            if (flush(false)) break;
            chunkStart = i;
            chunk.push_back(c);
            ++i;
            if (nextIsSpace) {
                chunk.push_back(' ');
                ++i;
            }
            if (flush(true)) break;
            chunkStart = i;
            continue;
        }
        chunk.push_back(c);
        ++i;
        if (c == ' ') {
            if (flush(false)) break;
            chunkStart = i;
        }
    }
    if (i >= text.size() && !chunk.empty()) flush(false);
    if (end <= start && start < text.size()) end = std::min(text.size(), start + 1);  // always progress
    Length = end - start;
}

// ---- Viewer -------------------------------------------------------------------------

TRichViewer::TRichViewer(platform::ui::Component* owner) : platform::ui::Control(owner) {}

int TRichViewer::Measure(const TRichTextState& state, const std::string& utf8) const {
    if (measure_) return measure_(state, utf8);
    platform::DeviceContext dc;
    dc.SelectFont(platform::ui::MakeFontHandle(StateFont(state)));
    return dc.TextExtentW(platform::Utf8ToUtf16(utf8)).cx;
}

int TRichViewer::AvailableWidth() const { return Width() - 2 * RichViewerSettings().Margin; }

void TRichViewer::SetText(const std::string& text) {
    Text = text;
    Relayout();
    TextSet = true;
    Invalidate();
}

void TRichViewer::Relayout() {
    laidOutWidth_ = Width();
    if (measure_) {
        LineHeight = 1;
    } else {
        platform::DeviceContext dc;
        dc.SelectFont(platform::ui::MakeFontHandle(StateFont(TRichTextState{})));
        LineHeight = dc.TextExtentW(u"Ag").cy;
    }
    Lines.clear();
    size_t pos = 0;
    TRichTextState state;
    // A hostile text cannot make more lines than it has bytes.
    while (pos < Text.size() && Lines.size() <= Text.size()) {
        auto line = std::make_unique<TMessageLine>(*this);
        line->State = state;
        line->Layout(pos);
        // The next line starts with the state this one ended in.
        for (size_t k = line->Start; k < line->Start + line->Length; ++k)
            if (Text[k] == '^' && k + 1 < Text.size()) ApplyRichTextCode(Text[++k], state);
        pos = line->Start + line->Length;
        Lines.push_back(std::move(line));
    }
}

std::string TRichViewer::LineText(size_t index) const {
    std::string out;
    if (index >= Lines.size()) return out;
    const TMessageLine& l = *Lines[index];
    for (size_t k = l.Start; k < l.Start + l.Length && k < Text.size(); ++k) {
        if (Text[k] == '^') {
            ++k;
            continue;
        }
        out.push_back(Text[k]);
    }
    return out;
}

void TRichViewer::WndProc(platform::ui::Message& m) {
    if (m.Msg == platform::ui::WM_SIZE && TextSet && Width() != laidOutWidth_) Relayout();
    platform::ui::Control::WndProc(m);
}

void TRichViewer::PaintControl(platform::DeviceContext& dc) {
    const TRichViewerSettings& s = RichViewerSettings();
    const platform::Brush back{platform::BrushStyle::Solid, platform::ui::ResolveColor(s.Background)};
    if (!TextSet) {
        dc.FillRect(ClientRect(), back);
        return;
    }
    if (Width() != laidOutWidth_) Relayout();
    const int w = Width();
    dc.FillRect({0, 0, w, s.Margin}, back);
    if (s.HeaderHeight > 0) {
        const platform::Rect header{0, s.Margin, w, s.Margin + s.HeaderHeight};
        dc.FillRect(header, back);
        if (OnPaintHeader) OnPaintHeader(dc, header);
    }
    dc.SetBkMode(platform::BkMode::Transparent);
    int y = s.HeaderHeight + s.Margin;
    for (const auto& line : Lines) {
        dc.FillRect({0, y, w, y + LineHeight}, back);
        TRichTextState state = line->State;
        int x = s.Margin;
        std::string run;
        auto draw = [&] {
            if (run.empty()) return;
            dc.SelectFont(platform::ui::MakeFontHandle(StateFont(state)));
            dc.SetTextColor(platform::ui::ResolveColor(RichTextColor(state.Color)));
            const std::u16string u = platform::Utf8ToUtf16(run);
            dc.TextOutW(x, y, u);
            x += dc.TextExtentW(u).cx;
            run.clear();
        };
        const size_t end = std::min(Text.size(), line->Start + line->Length);
        for (size_t k = line->Start; k < end; ++k) {
            if (Text[k] == '^') {
                draw();
                if (k + 1 < Text.size()) ApplyRichTextCode(Text[++k], state);
                continue;
            }
            run.push_back(Text[k]);
        }
        draw();
        y += LineHeight;
    }
    if (y < Height()) dc.FillRect({0, y, w, Height()}, back);
}
