#include "formats/read/PostLoad.h"

#include <string>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"

namespace {

int32_t NumberOrZero(std::string_view s) {
    if (s.empty() || s.size() > 9) return 0;
    int32_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

void CaretFromBookmark(TDoc& doc, TPostLoadState& state) {
    for (auto it = doc.Bookmarks.rbegin(); it != doc.Bookmarks.rend(); ++it) {
        if (!*it || (*it)->Instruction.compare(0, 11, "_CursorPos_") != 0) continue;
        ParseCaretBookmarkName((*it)->Instruction, state.CaretPar, state.CaretOffset);
        return;
    }
}

// Complete style formats become differences against the style they are
// based on (or the program's defaults).
void StripStyleFormats(TStyleList& styles) {
    const int n = styles.Count();
    std::vector<TCharFormat> chars(static_cast<size_t>(n));
    std::vector<TParFormat> pars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) GetEffectiveStyleFormat(styles[i], &chars[size_t(i)], &pars[size_t(i)], esfFromNotSet);
    for (int i = 0; i < n; ++i) {
        const int base = styles[i].BasedOn;
        TCharFormat c = base >= 0 && base < n ? chars[size_t(base)] : DefaultCharFormat;
        TParFormat p = base >= 0 && base < n ? pars[size_t(base)] : DefaultParFormat;
        p[paStyle] = NotSet;
        p[paList] = NotSet;
        StripCharFormat(styles[i].CharFormat, c);
        StripParFormat(styles[i].ParFormat, p);
    }
}

void FixStyles(TDoc& doc) {
    TStyleList& styles = *doc.Styles;
    for (int i = styles.Count() - 1; i >= 0; --i) {
        TStyle& s = styles[i];
        s.CharFormat[caLanguage] = NotSet;
        if (s.IsHeading()) s.ParFormat[paOutlineLevel] = s.BuiltInType - 1;
        if (s.ParFormat[paList] == NotSet) {
            s.ParFormat[paList] = 0;
            continue;
        }
        if (s.HasList() && (s.ParFormat[paListLevel] < 0 || s.ParFormat[paListLevel] > 8))
            s.ParFormat[paListLevel] = 0;
    }
    for (auto& par : doc.Paragraphs) {
        const TStyle* s = styles.Style(par->Format[paStyle]);
        if (!s) continue;
        if (s->HasList()) {
            par->Format[paList] = s->ParFormat[paList];
            par->Format[paListLevel] = s->ParFormat[paListLevel];
        }
        if (s->IsHeading()) par->Format[paOutlineLevel] = s->ParFormat[paOutlineLevel];
    }
}

void FixListLevels(TDoc& doc) {
    for (auto& list : doc.Lists) {
        if (!list) continue;
        const int32_t used = list->SingleLevel ? 1 : ListLevelCount;
        for (int32_t l = 0; l < used; ++l) {
            TListLevel& level = list->Levels[l];
            for (const int w : {paFirstIndent, paLeftIndent})
                if (level.ParFormat[w] == NotSet) level.ParFormat[w] = 0;
        }
    }
}

} // namespace

bool ParseCaretBookmarkName(std::string_view name, int32_t& par, int32_t& offset) {
    if (name.compare(0, 11, "_CursorPos_") != 0) return false;
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = name.find('_', from);
        parts.push_back(name.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    if (parts.size() != 4) return false;
    par = NumberOrZero(parts[2]);
    offset = NumberOrZero(parts[3]);
    return true;
}

void RunPostLoadFixUps(TDoc& doc, TPostLoadState& state) {
    if (state.Format == dfmtDoc) CaretFromBookmark(doc, state);
    if (doc.Styles) {
        if (StyleManager) StyleManager->EnsureNormalStyle(*doc.Styles);
        if (!state.StyleFormatsAreDeltas) StripStyleFormats(*doc.Styles);
        FixStyles(doc);
    }
    FixListLevels(doc);
    // Readers leave the format tags as the file gave them; the document keeps
    // them tidy (one tag a kind and place), as every later read would make
    // them. Doing it here keeps a loaded document as its first save sees it.
    for (auto& par : doc.Paragraphs)
        if (par) par->NormalizeTags();
}
