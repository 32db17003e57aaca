#include "foundation/styles/Styles.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/StyleNames.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/FormatDescription.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/Unicode.h"

namespace {

// Canonical and display names are the same texts; the display table exists
// so that it can be translated without touching what files contain.
const char* const kBuiltInNames[BuiltInStyleCount] = {
    "Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6",
    "Heading 7", "Heading 8", "Heading 9", "Index 1", "Index 2", "Index 3", "Index 4", "Index 5",
    "Index 6", "Index 7", "Index 8", "Index 9", "TOC 1", "TOC 2", "TOC 3", "TOC 4", "TOC 5",
    "TOC 6", "TOC 7", "TOC 8", "TOC 9", "Normal Indent", "Footnote Text", "Annotation Text",
    "Header", "Footer", "Index Heading", "Caption", "Table of Figures", "Envelope Address",
    "Envelope Return", "Footnote Reference", "Annotation Reference", "Line Number", "Page Number",
    "Endnote Reference", "Endnote Text", "Table of Authorities", "Macro Text", "TOA Heading", "List",
    "List 2", "List 3", "List 4", "List 5", "List Bullet", "List Bullet 2", "List Bullet 3",
    "List Bullet 4", "List Bullet 5", "List Number", "List Number 2", "List Number 3",
    "List Number 4", "List Number 5", "Title", "Closing", "Signature", "Default Paragraph Font",
    "Body Text", "Body Text Indent", "List Continue", "List Continue 2", "List Continue 3",
    "List Continue 4", "List Continue 5", "Message Header", "Subtitle", "Salutation", "Date",
    "Body Text First Indent", "Body Text First Indent 2", "Note Heading", "Body Text 2",
    "Body Text 3", "Body Text Indent 2", "Body Text Indent 3", "Block Text", "Hyperlink",
    "Followed Hyperlink", "Strong", "Emphasis", "Document Map", "Plain Text", "TOC Title",
};
const char* const* const kBuiltInDisplayNames = kBuiltInNames;

// The same built-in styles as French versions of other word processors
// name them; fields written there refer to the styles by these names.
const char* const kFrenchBuiltInNames[BuiltInStyleCount] = {
    "Normal", "Titre 1", "Titre 2", "Titre 3", "Titre 4", "Titre 5", "Titre 6", "Titre 7",
    "Titre 8", "Titre 9", "Index 1", "Index 2", "Index 3", "Index 4", "Index 5", "Index 6",
    "Index 7", "Index 8", "Index 9", "TM 1", "TM 2", "TM 3", "TM 4", "TM 5", "TM 6", "TM 7",
    "TM 8", "TM 9", "Retrait normal", "Note de bas de page", "Commentaire", "En-tête",
    "Pied de page", "Titre index", "Légende", "Table des illustrations",
    "Adresse destinataire", "Adresse expéditeur", "Appel note de bas de p.",
    "Marque de commentaire", "Numéro de ligne", "Numéro de page",
    "Appel de note de fin", "Note de fin", "Table des références", "Texte de macro",
    "En-tête de table des références", "Liste", "Liste 2", "Liste 3", "Liste 4",
    "Liste 5", "Liste à puces", "Liste à puces 2", "Liste à puces 3",
    "Liste à puces 4", "Liste à puces 5", "Liste numéros", "Liste numéros 2",
    "Liste numéros 3", "Liste numéros 4", "Liste numéros 5", "Titre",
    "Formule de politesse", "Signature", "Police par défaut", "Corps de texte",
    "Retrait corps de texte", "Liste suite", "Liste suite 2", "Liste suite 3", "Liste suite 4",
    "Liste suite 5", "En-tête de message", "Sous-titre", "Salutations", "Date",
    "Retrait 1re ligne", "Retrait 1re ligne 2", "Titre de note", "Corps de texte 2",
    "Corps de texte 3", "Retrait corps de texte 2", "Retrait corps de texte 3", "Texte en bloc",
    "Lien hypertexte", "Lien hypertexte visité", "Élevé", "Accentuation",
    "Explorateur de documents", "Texte brut", "En-tête de table des matières",
};

TFormatDescriber& Describer() { static TFormatDescriber f; return f; }
THotKeyTexter& HotKeyTexter() { static THotKeyTexter f; return f; }
TListLevelIndents& ListLevelIndents() { static TListLevelIndents f; return f; }

void FillNotSet(TCharFormat& f) { std::fill(std::begin(f.Values), std::end(f.Values), NotSet); }
void FillNotSet(TParFormat& f) { std::fill(std::begin(f.Values), std::end(f.Values), NotSet); }

TCharFormat UnsetCharFormat() {
    TCharFormat f;
    FillNotSet(f);
    return f;
}

TParFormat UnsetParFormat() {
    TParFormat f;
    FillNotSet(f);
    return f;
}

bool IsSet(int32_t v) { return v != NotSet; }

// Raised by the replace prompt's Cancel; ends an import with false.
struct ImportAborted {};

// The import's recursion follows based-on and next links; each destination
// style enters it once, so its depth is bounded by the list sizes, and this
// bound keeps a hostile list from exhausting the stack.
constexpr int kMaxImportDepth = 4096;

int FindBuiltInType(const std::string& name) {
    for (int t = 0; t < BuiltInStyleCount; ++t)
        if (platform::SameTextNoCaseUtf8(name, kBuiltInDisplayNames[t])) return t;
    for (int t = 0; t < BuiltInStyleCount; ++t)
        if (platform::SameTextNoCaseUtf8(name, kBuiltInNames[t])) return t;
    return -1;
}

} // namespace

const char* BuiltInStyleName(int type) {
    return type >= 0 && type < BuiltInStyleCount ? kBuiltInNames[type] : "";
}
const char* BuiltInStyleDisplayName(int type) {
    return type >= 0 && type < BuiltInStyleCount ? kBuiltInDisplayNames[type] : "";
}

std::string EnglishStyleName(const std::string& name) {
    for (int t = 0; t < BuiltInStyleCount; ++t) {
        const std::string_view french = kFrenchBuiltInNames[t];
        if (french.size() == name.size() && platform::SameTextNoCaseUtf8(name, kFrenchBuiltInNames[t]))
            return kBuiltInNames[t];
    }
    return {};
}

int BuiltInTypeOfEnglishName(const std::string& name) {
    for (int t = 0; t < BuiltInStyleCount; ++t)
        if (platform::SameTextNoCaseUtf8(name, kBuiltInNames[t])) return t;
    return -1;
}

void SetStyleFormatDescriber(TFormatDescriber describer) { Describer() = std::move(describer); }
void SetStyleHotKeyTexter(THotKeyTexter texter) { HotKeyTexter() = std::move(texter); }
void SetStyleListLevelIndents(TListLevelIndents indents) { ListLevelIndents() = std::move(indents); }

// ---------------------------------------------------------------- TStyle

TStyle::TStyle(TStyleList* owner) : Owner(owner) {
    FillNotSet(CharFormat);
    FillNotSet(ParFormat);
    ParFormat[paList] = 0;
}

TStyle::TStyle(TStyleList* owner, const TStyle& source) : TStyle(owner) { Assign(source); }

void TStyle::Assign(const TStyle& source) {
    if (&source == this) return;
    BuiltInType = source.BuiltInType;
    BasedOn = source.BasedOn;
    Next = source.Next;
    Name = source.Name;
    DisplayName = source.DisplayName;
    HotKey = source.HotKey;
    CharFormat = source.CharFormat;
    ParFormat = source.ParFormat;
}

bool TStyle::UsesLowerCaseName() const {
    return BuiltInType >= 1 && BuiltInType <= 46 && BuiltInType != 28 && BuiltInType != 45;
}

std::string TStyle::Describe(bool withBase) const {
    const TStyle* base = Owner ? Owner->Style(BasedOn) : nullptr;
    if (base == this) base = nullptr;
    std::string text;
    if (Describer()) {
        text = Describer()(CharFormat, ParFormat, "; ", withBase && !base);
    } else {
        // Names come from whichever managers exist at the time.
        TFormatDescriptionContext ctx;
        ctx.ForStyle = true;
        ctx.FontName = [](int32_t font) { return FontManager ? FontManager->FaceNameOf(font) : std::to_string(font); };
        ctx.ColorName = [](uint32_t color) { return TColorManager::ColorName(color); };
        ctx.TabStops = [](int32_t table) {
            const TTabTable* t = TabManager ? TabManager->Table(table) : nullptr;
            return t ? t->Stops() : std::vector<int32_t>();
        };
        text = DescribeFormat(CharFormat, ParFormat, "; ", withBase && !base, ctx);
    }
    if (withBase && base) text = text.empty() ? base->DisplayName : base->DisplayName + " + " + text;
    if (withBase && HotKey != 0 && HotKeyTexter()) {
        const std::string key = HotKeyTexter()(HotKey);
        if (!key.empty()) {
            if (!text.empty()) text += "\r\n";
            text += "Hot key: " + key;
        }
    }
    return text;
}

// ---------------------------------------------------------------- formats

void OverlayCharFormat(TCharFormat& target, const TCharFormat& source) {
    for (int i = 0; i < CharAttributeCount; ++i)
        if (IsSet(source[i])) target[i] = source[i];
}

void OverlayParFormat(TParFormat& target, const TParFormat& source) {
    const int32_t s0 = source[paFirstIndent], s1 = source[paLeftIndent];
    int32_t& t0 = target[paFirstIndent];
    int32_t& t1 = target[paLeftIndent];
    if ((IsSet(s0) && IsSet(s1)) || (!IsSet(t0) && !IsSet(t1))) {
        t0 = s0;
        t1 = s1;
    } else if (IsSet(s1)) {
        // Only the left indent: a hanging first line of the target stays
        // and the displayed left indent becomes the source's.
        t1 = s1;
        if (IsSet(t0) && t0 < 0) t1 = s1 - t0;
    } else if (IsSet(s0)) {
        // Only the first-line indent: the displayed left indent stays.
        if (IsSet(t1) && IsSet(t0) && t0 < 0) t1 += t0;
        t0 = s0;
        if (IsSet(t1) && s0 < 0) t1 -= s0;
    }
    for (int i = paLineSpacing; i < ParAttributeCount; ++i)
        if (IsSet(source[i])) target[i] = source[i];
}

void GetEffectiveStyleFormat(TStyle& style, TCharFormat* charFormat, TParFormat* parFormat, uint32_t flags) {
    std::vector<const TStyle*> chain;
    if (style.Owner) style.Owner->RepairReferences();
    for (const TStyle* s = &style; s; s = s->Owner ? s->Owner->Style(s->BasedOn) : nullptr) {
        // RepairReferences keeps the chain acyclic; a style outside any list
        // or a list changed since still must not loop.
        if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
        chain.push_back(s);
    }
    std::reverse(chain.begin(), chain.end());

    TCharFormat cf;
    TParFormat pf;
    if (flags & esfFromNotSet) {
        FillNotSet(cf);
        FillNotSet(pf);
    } else {
        cf = DefaultCharFormat;
        pf = DefaultParFormat;
        pf[paWidowControl] = 0;
        pf[paInTable] = NotSet;
    }
    for (const TStyle* s : chain) {
        OverlayCharFormat(cf, s->CharFormat);
        OverlayParFormat(pf, s->ParFormat);
    }
    pf[paOutlineLevel] = style.ParFormat[paOutlineLevel];
    pf[paList] = style.ParFormat[paList];
    if (!(flags & esfKeepLanguage)) cf[caLanguage] = NotSet;
    if ((flags & esfListIndents) && style.HasList() && ListLevelIndents()) {
        int32_t level = style.ParFormat[paListLevel];
        if (!IsSet(level)) level = 0;
        int32_t first = 0, left = 0;
        if (ListLevelIndents()(style.ParFormat[paList], level, first, left)) {
            pf[paFirstIndent] = first;
            pf[paLeftIndent] = left;
        }
    }
    if (!(flags & esfFromNotSet)) {
        if (!IsSet(pf[paOutlineLevel])) pf[paOutlineLevel] = 9;
        if (!style.HasList()) pf[paListLevel] = 0;
    } else if (!style.HasList()) {
        pf[paListLevel] = NotSet;
    }
    if (charFormat) *charFormat = cf;
    if (parFormat) *parFormat = pf;
}

// ---------------------------------------------------------------- TStyleList

TStyleList::TStyleList(TDoc* doc) : Doc(doc) {}
TStyleList::~TStyleList() = default;

TStyle& TStyleList::Add(std::unique_ptr<TStyle> style) {
    style->Owner = this;
    style->ParFormat[paStyle] = Count();
    styles_.push_back(std::move(style));
    return *styles_.back();
}

TStyle& TStyleList::Add() { return Add(std::make_unique<TStyle>(this)); }

void TStyleList::Clear() { styles_.clear(); }

void TStyleList::Assign(const TStyleList& source) {
    if (&source == this) return;
    styles_.clear();
    for (const auto& s : source.styles_) styles_.push_back(std::make_unique<TStyle>(this, *s));
}

int TStyleList::RepairReferences() {
    int changed = 0;
    const int n = Count();
    for (auto& s : styles_) {
        if (s->BasedOn < -1 || s->BasedOn >= n) { s->BasedOn = -1; ++changed; }
        if (s->Next < -1 || s->Next >= n) { s->Next = -1; ++changed; }
    }
    // Walk each chain once: 0 unvisited, 1 on the chain being walked, 2 known
    // to end. Meeting a style of the current walk closes a cycle; the style
    // whose based-on leads back loses it.
    std::vector<uint8_t> state(n, 0);
    for (int start = 0; start < n; ++start) {
        int i = start;
        int prev = -1;
        while (i != -1 && state[i] == 0) {
            state[i] = 1;
            prev = i;
            i = styles_[i]->BasedOn;
        }
        if (i != -1 && state[i] == 1) {
            styles_[prev]->BasedOn = -1;
            ++changed;
        }
        for (int j = start; j != -1 && state[j] == 1; j = styles_[j]->BasedOn) state[j] = 2;
    }
    return changed;
}

void TStyleList::DeleteStyle(int index) {
    if (index < 0 || index >= Count()) return;
    RepairReferences();
    const int32_t baseOfDeleted = styles_[index]->BasedOn;
    for (int i = 0; i < Count(); ++i)
        if (i != index && styles_[i]->BasedOn == index) styles_[i]->BasedOn = baseOfDeleted;
    for (int i = 0; i < Count(); ++i) {
        if (i == index) continue;
        TStyle& s = *styles_[i];
        // Re-based styles may now point past the deleted one too, so the
        // shift applies to every based-on.
        if (s.BasedOn > index) --s.BasedOn;
        if (s.Next == index) s.Next = index == 0 ? (i > index ? i - 1 : i) : 0;
        else if (s.Next > index) --s.Next;
    }
    styles_.erase(styles_.begin() + index);
    for (int i = 0; i < Count(); ++i) styles_[i]->ParFormat[paStyle] = i;
}

int TStyleList::FindByName(const std::string& name) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (platform::CompareTextUtf8(styles_[i]->Name, name, true) == 0) return i;
    return -1;
}

int TStyleList::FindByDisplayName(const std::string& name) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (platform::CompareTextUtf8(styles_[i]->DisplayName, name, true) == 0) return i;
    return -1;
}

int TStyleList::FindByType(int32_t builtInType) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (styles_[i]->BuiltInType == builtInType) return i;
    return -1;
}

int TStyleList::FindByHotKey(int32_t key) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (styles_[i]->HotKey == key) return i;
    return -1;
}

int TStyleList::FindListStyle(int32_t, int32_t list, int32_t level) const {
    for (int i = 0; i < Count(); ++i)
        if (styles_[i]->ParFormat[paList] == list && styles_[i]->ParFormat[paListLevel] == level) return i;
    return -1;
}

void TStyleList::GetAncestors(int index, std::vector<int32_t>& out) {
    if (index < 0 || index >= Count()) return;
    RepairReferences();
    for (int32_t b = styles_[index]->BasedOn; b != -1 && b != index; b = styles_[b]->BasedOn) out.push_back(b);
}

void TStyleList::GetDescendants(int index, std::vector<int32_t>& out, bool recursive) const {
    // Depth first with an explicit stack; `seen` keeps a damaged list from looping.
    std::vector<bool> seen(Count(), false);
    if (index >= 0 && index < Count()) seen[index] = true;
    std::vector<std::pair<int32_t, int>> stack{{index, 0}};
    while (!stack.empty()) {
        auto& [parent, from] = stack.back();
        int found = -1;
        for (int i = from; i < Count(); ++i)
            if (!seen[i] && styles_[i]->BasedOn == parent) { found = i; break; }
        if (found == -1) { stack.pop_back(); continue; }
        from = found + 1;
        seen[found] = true;
        out.push_back(found);
        if (recursive) stack.emplace_back(found, 0);
    }
}

void TStyleList::GetDisplayNames(std::vector<std::pair<std::string, int32_t>>& out) const {
    out.clear();
    for (int i = 0; i < Count(); ++i) out.emplace_back(styles_[i]->DisplayName, i);
}

namespace {

struct ImportRun {
    TImportStylesInfo& info;
    TStyleList& destination;
    TStyleList& work;
    std::vector<int32_t> pending;
    std::vector<int32_t> done;
    bool prompt;
    bool noToAll = false;

    static bool Contains(const std::vector<int32_t>& v, int32_t x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    }

    void MapLinks(int d, int depth) {
        TStyle& s = work[d];
        if (s.BasedOn != -1) {
            const int32_t mapped = Import(s.BasedOn, depth + 1);
            work[d].BasedOn = mapped;
        }
        if (work[d].Next != -1) {
            const int32_t mapped = Import(work[d].Next, depth + 1);
            work[d].Next = mapped;
        }
    }

    int32_t Import(int32_t s, int depth) {
        if (depth > kMaxImportDepth) throw std::runtime_error("style import too deep");
        const TStyle* source = info.Source->Style(s);
        if (!source) throw std::runtime_error("style import: bad source index");
        pending.erase(std::remove(pending.begin(), pending.end(), s), pending.end());
        const int d = work.FindByName(source->Name);
        if (d == -1) {
            TStyle& copy = work.Add(std::make_unique<TStyle>(&destination, *source));
            copy.Owner = &work;
            const int n = work.Count() - 1;
            done.push_back(n);
            info.Added.push_back(n);
            MapLinks(n, depth);
            return n;
        }
        if (Contains(done, d)) return d;
        if (info.Mode == 1 && !noToAll && (Contains(info.Selected, s) || !info.OnlySelected)) {
            done.push_back(d);
            bool replace = true;
            if (prompt) {
                const uint16_t r = ShowMessageBox(
                    "Replace style \"" + source->DisplayName +
                        "\" in destination style list with corresponding style from source style list?",
                    mkConfirmation, mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll);
                switch (r) {
                case mrYes: break;
                case mrYesToAll: prompt = false; break;
                case mrNo: replace = false; break;
                case mrNoToAll: replace = false; prompt = false; noToAll = true; break;
                default: throw ImportAborted{}; // Cancel, or no answer at all
                }
            }
            if (replace) {
                work[d].Assign(*source);
                work[d].ParFormat[paStyle] = d;
                info.Replaced.push_back(d);
                MapLinks(d, depth);
            }
            return d;
        }
        return d;
    }
};

} // namespace

bool TStyleList::ImportStyles(TImportStylesInfo& info, bool prompt) {
    bool ok = false;
    if (info.Source) {
        RepairReferences();
        TStyleList work(Doc);
        work.Assign(*this);
        info.Added.clear();
        info.Replaced.clear();
        ImportRun run{info, *this, work, info.Selected, {}, prompt};
        try {
            while (!run.pending.empty()) run.Import(run.pending.front(), 0);
            ok = true;
        } catch (const ImportAborted&) {
            ok = false;
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok) {
            const int oldCount = Count();
            for (int i = 0; i < oldCount; ++i) styles_[i]->Assign(work[i]);
            for (int i = oldCount; i < work.Count(); ++i) Add(std::make_unique<TStyle>(this, work[i]));
        } else {
            info.Added.clear();
            info.Replaced.clear();
        }
    }
    if (StyleManager) StyleManager->UpdateBuiltInTypes(*this);
    else TStyleManager::ApplyBuiltInTypes(*this);
    return ok;
}

// ---------------------------------------------------------------- TStyleManager

TStyleManager::TStyleManager(int32_t arialFontIndex) {
    auto add = [this](const std::string& name, int32_t basedOn, int32_t next) -> TStyle& {
        TStyle& s = defaultList_.Add();
        s.Name = name;
        s.BasedOn = basedOn;
        s.Next = next;
        return s;
    };
    TStyle& normal = add("Normal", -1, 0);
    normal.CharFormat[caFont] = arialFontIndex;
    normal.CharFormat[caSize] = 20;
    for (int n = 1; n <= 9; ++n) {
        TStyle& h = add("Heading " + std::to_string(n), 0, 0);
        h.ParFormat[paOutlineLevel] = n - 1;
        h.ParFormat[paListLevel] = n - 1;
    }
    add("Header", 0, 10);
    add("Footer", 0, 11);
    TStyle& title = add("TOC Title", -1, -1);
    title.CharFormat[caSize] = 24;
    title.CharFormat[caBold] = 1;
    title.ParFormat[paAlignment] = 1;
    title.ParFormat[paKeepWithNext] = 1;
    title.ParFormat[paSpaceBefore] = 120;
    for (int n = 1; n <= 9; ++n) {
        TStyle& toc = add("TOC " + std::to_string(n), -1, -1);
        toc.ParFormat[paLeftIndent] = (n - 1) * 240;
    }
    add("Footnote Text", 0, 22).CharFormat[caSize] = 20;
    add("Endnote Text", 0, 23).CharFormat[caSize] = 20;
    ApplyBuiltInTypes(defaultList_);
}

void TStyleManager::ApplyBuiltInTypes(TStyleList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        TStyle& s = list[i];
        const int t = FindBuiltInType(s.Name);
        s.BuiltInType = t;
        if (t == -1) {
            s.DisplayName = s.Name;
            continue;
        }
        s.Name = kBuiltInNames[t];
        s.DisplayName = kBuiltInDisplayNames[t];
        if (t >= 1 && t <= 9) s.ParFormat[paOutlineLevel] = t - 1;
    }
}

void TStyleManager::UpdateBuiltInTypes(TStyleList& list) const {
    if (!BuiltInTypesFrozen) ApplyBuiltInTypes(list);
}

void TStyleManager::EnsureNormalStyle(TStyleList& list) const {
    TImportStylesInfo info;
    info.Mode = 0;
    info.Source = &defaultList_;
    info.Selected = {0};
    list.ImportStyles(info, true);
}
