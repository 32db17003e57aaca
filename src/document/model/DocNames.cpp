// TDoc: default names and the search origin.
#include <cstdio>
#include <string_view>

#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

namespace {
TDocTextLookups gTextLookups;

// Characters below 32, and for file names the characters file names on
// any of our target systems cannot hold, become spaces; then trimmed.
std::u16string CleanTitle(std::u16string text, bool forTitle) {
    static constexpr std::u16string_view kNotInFileNames = u"\\/:*?\"<>|";
    for (char16_t& c : text)
        if (c < 32 || (!forTitle && kNotInFileNames.find(c) != std::u16string_view::npos)) c = u' ';
    size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    size_t last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}
}  // namespace

void SetDocTextLookups(const TDocTextLookups& lookups) { gTextLookups = lookups; }
const TDocTextLookups& GetDocTextLookups() { return gTextLookups; }

namespace {
// True when an open document has that file name (names compare without case).
bool IsOpenDocName(const std::string& name) {
    for (const TDoc* d : GetDocHost().OpenDocs())
        if (platform::SameTextNoCaseUtf8(d->FileName, name)) return true;
    return false;
}
}  // namespace

void TDoc::MakeDefaultName(std::string& name) {
    const std::string extension = DefaultExtensionOfFormat(Format);
    for (int32_t tries = 0;; ++tries) {
        std::string base = "Doc";
        if (tries < 100) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02d", int(Options.NewDoc_Index % 100));
            base += digits;
        } else {
            base += std::to_string(tries);
        }
        base += "." + extension;
        int32_t& counter = Options.NewDoc_Index;
        counter = counter >= 99 || counter < 1 ? 1 : counter + 1;
        name = GetDefaultDocFolder() + base;
        if (!IsOpenDocName(name)) return;
    }
}

void TDoc::SetSearchOrigin() {
    if (HasSearchOrigin()) return;
    SearchOrigin->SetSingle(Caret.Par, Caret.Offset, Caret.Par, Caret.Offset);
}

void TDoc::ClearSearchOrigin() {
    SearchOrigin->SetSingle(NotSet, 0, NotSet, 0);
}

void TDoc::TitleFromText(const std::string& defaultName, bool forTitle, std::string& text) {
    std::string ansi;
    if (gTextLookups.FirstSentenceText) {
        for (int32_t p = 0; p <= StoryEnd(stMain); ++p) {
            if (Paragraphs[size_t(p)]->Text.Size <= 1) continue;
            ansi.clear();
            if (gTextLookups.FirstSentenceText(*this, p, ansi) && !ansi.empty()) break;
            ansi.clear();
        }
    }
    std::u16string title = CleanTitle(platform::BytesToUtf16(ansi, 1252), forTitle);
    if (title.empty()) {
        text = defaultName;
        return;
    }
    if (!forTitle) {
        if (title.size() > 100) title.resize(100);
        title = CleanTitle(std::move(title), false);
        // A sentence ends in its full stop; a name does not, or the
        // extension would follow a second dot.
        while (!title.empty() && (title.back() == u'.' || title.back() == u' ')) title.pop_back();
        if (title.empty()) {
            text = defaultName;
            return;
        }
        size_t dot = defaultName.find_last_of('.');
        size_t slash = defaultName.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            title += platform::Utf8ToUtf16(defaultName.substr(dot));
    }
    text = platform::Utf16ToUtf8(title);
}
