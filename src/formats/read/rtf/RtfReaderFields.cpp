// The RTF reader's fields, bookmarks, footnotes and endnotes, headers and
// footers. Notes and headers and footers are read into paragraph lists of
// their own and then appended to their stories.
#include <algorithm>
#include <cstdlib>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "formats/read/rtf/RtfReaderState.h"
#include "platform/gdi/Bitmap.h"
#include "platform/text/CodePages.h"

namespace {

// After a field whose result added no character, the paragraph ends in a
// run of tags that are no characters: the field's start mark among them,
// and before them the paragraph's last character. Walking back over that
// run in whole tags finds both without scanning the paragraph.
struct TTrailingTags {
    int32_t StartMark = -1;      // offset of the start mark looked for
    int32_t LastCharTag = -1;    // offset of the tag of the last character, when it is a tag
    bool OtherLinkEnds = false;  // an end mark of another HYPERLINK field lies in the run
};

TTrailingTags ScanTrailingTags(const TPar& par, int32_t mark, const std::vector<TField*>& created) {
    TTrailingTags t;
    const TMemory& c = par.Content;
    for (int32_t off = c.Size - ParTagSize; off >= 0 && IsTagAt(c, off) && c.Data[off + ParTagSize - 1] == 1;
         off -= ParTagSize) {
        const uint8_t kind = TagKindAt(c.Data + off);
        const int32_t value = TagValueAt(c.Data + off);
        if (IsCharacterKind(kind)) {
            t.LastCharTag = off;
            break;
        }
        if (kind == tkFieldStart && value == mark && t.StartMark < 0) t.StartMark = off;
        if (kind == tkFieldEnd) {
            const TField* f = value >= 1 && size_t(value) <= created.size() ? created[size_t(value - 1)] : nullptr;
            if (f && f->Kind == fkField && f->Type == ftHyperlink) t.OtherLinkEnds = true;
        }
        if (!IsAttributeKind(kind) && !IsFieldMarkKind(kind)) break;
    }
    return t;
}

}  // namespace

// The paragraph before the current one in the list being filled, or nullptr.
static TPar* PreviousParagraph(TRtfReader& r) {
    const int32_t n = r.ListParCount();
    if (n < 2) return nullptr;
    if (r.List) return (*r.List)[size_t(n - 2)].get();
    return r.Doc.Par(n - 2);
}

// --- Fields ------------------------------------------------------------------------

void TRtfReader::OpenField() {
    if (Has(rfDeleted) || Has(rfInFieldInstruction)) {
        SkipRest();
        return;
    }
    TRtfFrame frame;
    frame.Kind = TRtfFrameKind::Field;
    frame.SavedField = CurField;
    frame.ParCountBefore = ListParCount();
    frame.PlainBefore = PlainLength();
    frame.TocBefore = Has(rfInTocField);
    CurField = nullptr;
    PushState();
    frame.Pushed = true;
    Frames.push_back(std::move(frame));
}

void TRtfReader::ReadFieldInstruction() {
    const bool before = Has(rfInFieldInstruction);
    Set(rfInFieldInstruction, true);
    const std::string text = ReadGroupText();
    Set(rfInFieldInstruction, before);
    if (Has(rfDeleted)) return;
    if (TField* field = FieldFromInstruction(text, 255, Fields)) {
        CurField = field;
        if (field->Type == ftToc) Set(rfInTocField, true);
    }
}

void TRtfReader::CloseField(TRtfFrame& frame) {
    TField* field = CurField;
    if (field && ReaderFieldMark(Fields, field) != 0) {
        const int32_t mark = ReaderFieldMark(Fields, field);
        bool dropped = false;
        const bool emptyResult = ListParCount() == frame.ParCountBefore && PlainLength() == frame.PlainBefore;
        TPar& par = CurPar();
        const TTrailingTags trailing =
            emptyResult ? ScanTrailingTags(par, mark, Fields.Created) : TTrailingTags{};
        auto dropField = [&]() {
            if (trailing.StartMark >= 0) par.Content.Delete(trailing.StartMark, ParTagSize);
            DropReaderField(Fields, field);
            dropped = true;
        };
        if (emptyResult) {
            switch (field->Type) {
            case ftSymbol: {
                int32_t code = 0;
                std::string face;
                ParseSymbolField(field->Instruction, code, face);
                code = std::clamp(code, 32, 0xFFFF);
                const int32_t font = CharFmt[caFont];
                int32_t symbolFont = font;
                if (FontManager && !face.empty()) symbolFont = FontManager->FontIndex(face, 1, false);
                if (symbolFont < 0) symbolFont = font;
                AppendParagraphTag(par.Content, caFont, symbolFont);
                if (code >= 256) {
                    AppendParagraphTag(par.Content, tkUnicodeChar, code);
                    par.Text.AppendByte(scUnicodeChar);
                } else {
                    par.Content.AppendByte(uint8_t(code));
                    par.Text.AppendByte(uint8_t(code));
                }
                AppendParagraphTag(par.Content, caFont, font);
                break;
            }
            case 67: {
                // INCLUDEPICTURE without a result: an inch-square white
                // placeholder until the linked picture is fetched.
                auto placeholder = std::make_unique<TDocPicture>(&Doc);
                platform::Bitmap white(1, 1);
                white.Fill(0xFFFFFF);
                placeholder->Image->SetBitmap(white);
                placeholder->Width = placeholder->Height = 1440;
                InsertObject(std::move(placeholder), true);
                break;
            }
            case 77:  // PRIVATE: data of another program, nothing to show
                dropField();
                break;
            case ftHyperlink: {
                // A link around a picture: some programs write the picture
                // before the field, and it becomes the link's result.
                const int32_t picture = trailing.LastCharTag;
                if (trailing.StartMark >= 0 && picture >= 0 && picture < trailing.StartMark &&
                    TagKindAt(par.Content.Data + picture) == tkPicture && !trailing.OtherLinkEnds) {
                    uint8_t tag[ParTagSize];
                    std::copy(par.Content.Data + picture, par.Content.Data + picture + ParTagSize, tag);
                    par.Content.Delete(picture, ParTagSize);
                    par.Content.Append(tag, ParTagSize);
                } else {
                    dropField();
                }
                break;
            }
            default: AppendTextByte('?'); break;
            }
        }
        RemovePendingField(Fields, field);
        if (!dropped) {
            TPar* target = &CurPar();
            if (CurPar().Text.Size == 0)
                if (TPar* previous = PreviousParagraph(*this)) target = previous;
            AppendParagraphTag(target->Content, tkFieldEnd, mark);
        }
    }
    Set(rfInTocField, frame.TocBefore);
    CurField = frame.SavedField;
}

// --- Bookmarks ---------------------------------------------------------------------

void TRtfReader::ReadBookmark(bool start) {
    std::string name = ReadGroupText();
    while (!name.empty() && uint8_t(name.back()) <= ' ') name.pop_back();
    if (BookmarkNames.empty())
        for (const TField* b : Doc.Bookmarks) BookmarkNames.insert(b->Instruction);
    if (start) {
        if (Has(rfInHeaderFooter) || name.empty() || BookmarkNames.count(name)) return;
        auto* field = new TField;
        field->Kind = fkBookmark;
        field->Instruction = name;
        const int32_t mark = RegisterReaderField(Fields, field);
        AddPendingField(Fields, field);
        BookmarkNames.insert(name);
        PendingBookmarks[name] = {field, Fields.CurPar};
        AppendParagraphTag(CurPar().Content, tkFieldStart, mark);
        return;
    }
    if (Has(rfDeleted)) return;
    auto it = PendingBookmarks.find(name);
    if (it == PendingBookmarks.end()) return;  // an end without a start
    TField* f = it->second.first;
    // A paragraph without characters holds nothing but leading tags, so the
    // start is among them exactly when the bookmark began in it.
    TPar* target = &CurPar();
    if (CurPar().Text.Size == 0 && it->second.second != Fields.CurPar)
        if (TPar* previous = PreviousParagraph(*this)) target = previous;
    AppendParagraphTag(target->Content, tkFieldEnd, ReaderFieldMark(Fields, f));
    RemovePendingField(Fields, f);
    PendingBookmarks.erase(it);
}

// --- Stories of their own ------------------------------------------------------------

void TRtfReader::MoveStoryPars(TRtfStoryFrame& story, int32_t storyIndex) {
    int32_t at = 0;
    for (int32_t s = 0; s <= storyIndex; ++s) at += Doc.StoryParCount[s];
    const int32_t n = int32_t(story.Pars.size());
    Doc.Paragraphs.insert(Doc.Paragraphs.begin() + at, std::make_move_iterator(story.Pars.begin()),
                          std::make_move_iterator(story.Pars.end()));
    story.Pars.clear();
    Doc.StoryParCount[storyIndex] += n;
    for (int32_t i = at; i < Doc.ParCount(); ++i) Doc.Paragraphs[size_t(i)]->Index = i;
}

namespace {

// Starts a paragraph list for a note or a header or footer.
std::unique_ptr<TRtfStoryFrame> BeginStory(TRtfReader& r) {
    auto story = std::make_unique<TRtfStoryFrame>();
    story->SavedCurPar = r.Fields.CurPar;
    story->SavedList = r.List;
    r.List = &story->Pars;
    TPar& par = r.NewParagraph();
    par.Format = DefaultParFormat;
    par.Format[paWidowControl] = r.WidowControlDefault;
    r.Fields.CurPar = &par;
    // The story's text starts in the format in force, as every paragraph does.
    for (int a = CharAttributeCount - 1; a >= 0; --a)
        if (r.CharFmt[a] != DefaultCharFormat[a]) AppendParagraphTag(par.Content, uint8_t(a), r.CharFmt[a]);
    return story;
}

void EndStory(TRtfReader& r, TRtfStoryFrame& story) {
    r.List = story.SavedList;
    r.Fields.CurPar = story.SavedCurPar;
}

}  // namespace

void TRtfReader::OpenNote() {
    if (Options.Restricted) {
        SkipRest();
        return;
    }
    PushState();
    TPar& par = CurPar();
    if (par.Text.Size == 0) AppendSpecial(scNoteMark);
    auto* reference = new TField;
    reference->Kind = fkNoteReference;
    reference->AutoNumber = par.Text.Data[par.Text.Size - 1] == scNoteMark ? 1 : 0;
    const int32_t refMark = RegisterReaderField(Fields, reference);
    InsertParagraphTag(par.Content, par.CharToBufferOffset(par.Text.Size - 1), tkFieldStart, refMark);
    AppendParagraphTag(par.Content, tkFieldEnd, refMark);

    TRtfFrame frame;
    frame.Kind = TRtfFrameKind::Note;
    frame.Pushed = true;
    frame.Story = BeginStory(*this);
    auto* text = new TField;
    text->Kind = fkNoteText;
    text->Reference = reference;
    reference->NoteText = text;
    AppendParagraphTag(CurPar().Content, tkFieldStart, RegisterReaderField(Fields, text));
    frame.Story->Field = text;
    frame.Story->Reference = reference;
    Set(rfEndnoteText, false);
    Frames.push_back(std::move(frame));
}

void TRtfReader::CloseNote(TRtfFrame& frame) {
    TRtfStoryFrame& story = *frame.Story;
    AppendSpecial(scParagraphEnd);
    AppendParagraphTag(CurPar().Content, tkFieldEnd, ReaderFieldMark(Fields, story.Field));
    const bool endnote = Has(rfEndnoteText);
    story.Field->NoteKind = endnote ? nkEndnote : nkFootnote;
    EndStory(*this, story);
    MoveStoryPars(story, endnote ? stEndnotes : stFootnotes);
    PopState();
}

void TRtfReader::OpenHeaderFooter(int32_t slot) {
    if (Options.Restricted) {
        SkipRest();
        return;
    }
    TRtfFrame frame;
    frame.Kind = TRtfFrameKind::HeaderFooter;
    frame.Pushed = true;
    frame.Count = Has(rfInHeaderFooter) ? 1 : 0;
    Set(rfInHeaderFooter, true);
    PushState();
    frame.Story = BeginStory(*this);
    frame.Story->Slot = slot;
    auto* field = new TField;
    field->Kind = uint8_t(fkHeaderFooter);
    AppendParagraphTag(CurPar().Content, tkFieldStart, RegisterReaderField(Fields, field));
    frame.Story->Field = field;
    Frames.push_back(std::move(frame));
}

void TRtfReader::CloseHeaderFooter(TRtfFrame& frame) {
    TRtfStoryFrame& story = *frame.Story;
    // The paragraph begun after the last paragraph end holds no text; text
    // without a closing "\par" is kept.
    if (!story.Pars.empty() && story.Pars.back()->Text.Size == 0) story.Pars.pop_back();
    if (!story.Pars.empty()) {
        TPar& last = *story.Pars.back();
        Fields.CurPar = &last;
        if (last.Text.Size == 0 || last.Text.Data[last.Text.Size - 1] != scParagraphEnd) AppendSpecial(scParagraphEnd);
        AppendParagraphTag(last.Content, tkFieldEnd, ReaderFieldMark(Fields, story.Field));
        Doc.Sections.back()->HeaderFooter[story.Slot] = story.Field;
        EndStory(*this, story);
        MoveStoryPars(story, stHeadersFooters);
    } else {
        EndStory(*this, story);
        DropReaderField(Fields, story.Field);
    }
    PopState();
    Set(rfInHeaderFooter, frame.Count != 0);
}

// --- Pictures and objects -----------------------------------------------------------
//
// Picture and object marks carry the object's place in TDoc::Objects (from
// 1); the reader only ever appends to that list.

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Hex digits to the end of the group (its "}" is passed); anything else is
// passed over. The output never grows past the picture limit.
static void ReadHexData(TRtfReader& r, std::string& out) {
    out.reserve(std::min(kMaxPictureBytes, (r.End - r.Pos) / 2));
    int high = -1;
    r.WalkGroup(TRtfReader::IgnoreWord, [&r](int32_t, bool, int32_t) { return r.SkipSubGroup(); }, [&](char c) {
        if (c == '\\') return r.PassByte(c);
        ++r.Pos;
        const int v = HexValue(c);
        if (v < 0) return TRtfStep::Next;
        if (high < 0) {
            high = v;
        } else {
            if (out.size() < kMaxPictureBytes) out.push_back(char(high * 16 + v));
            high = -1;
        }
        return TRtfStep::Next;
    });
}

// "{\sp{\sn NAME}{\sv VALUE}}" groups: only the aspect-ratio lock is used.
static void ReadPictureProps(TRtfReader& r, TDocObject& picture) {
    std::string name;
    r.WalkGroup(
        TRtfReader::IgnoreWord,
        [&](int32_t w, bool, int32_t) {
            if (w == rwSp) return TRtfStep::Enter;
            if (w != rwSn && w != rwSv) return r.SkipSubGroup();
            ++r.Pos;
            TRtfToken token;
            r.TakeControlWord(token);
            std::string text = r.ReadGroupText();
            while (!text.empty() && text.front() == ' ') text.erase(0, 1);
            if (w == rwSn) {
                name = text;
            } else {
                std::string lower = name;
                for (char& ch : lower)
                    if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
                if (lower == "flockaspectratio") picture.LockAspectRatio = uint8_t(std::atoi(text.c_str()) != 0);
            }
            return TRtfStep::Next;
        },
        [&r](char) {
            ++r.Pos;
            return TRtfStep::Next;
        },
        {.Words = false});
}

void TRtfReader::ReadPicture() {
    int32_t kind = 0, mapMode = 8, picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    std::string data, jpeg;
    auto picture = std::make_unique<TDocPicture>(&Doc);
    auto onWord = [&](const TRtfToken& token, int32_t index, size_t wordStart) {
        const int32_t n = RtfWordParameter(token);
        switch (index) {
        case rwEmfblip: kind = 1; break;
        case rwWmetafile: kind = 2; mapMode = n; break;
        case rwJpegblip: kind = 3; break;
        case rwPngblip: kind = 4; break;
        case rwPicw: picw = n; break;
        case rwPich: pich = n; break;
        case rwPicwgoal: goalw = n; break;
        case rwPichgoal: goalh = n; break;
        case rwPicscalex: scalex = std::clamp(n, 1, 1000); break;
        case rwPicscaley: scaley = std::clamp(n, 1, 1000); break;
        default:
            if (index < 0 && token.LettersLength == 3 && std::string_view(token.Text, 3) == "bin") {
                // Binary picture data: the bytes TakeControlWord passed over.
                const size_t dataStart = std::min(End, wordStart + 1 + size_t(token.TotalLength));
                if (Pos > dataStart) data.assign(&Input[dataStart], std::min(Pos - dataStart, kMaxPictureBytes));
            }
            break;
        }
        return TRtfStep::Next;
    };
    auto onGroup = [&](int32_t w, bool star, int32_t) {
        if (w != rwJpegdata && w != rwPicprop) return SkipSubGroup();
        Pos += star ? 3 : 1;
        TRtfToken token;
        if (Peek() == '\\') TakeControlWord(token);
        if (w == rwJpegdata) {
            ReadHexData(*this, jpeg);
            kind = 3;
        } else {
            ReadPictureProps(*this, *picture);
        }
        return TRtfStep::Next;
    };
    WalkGroup(onWord, onGroup, [&](char c) {
        if (c == '\\') return PassByte(c);
        if (HexValue(c) < 0) {
            ++Pos;
            return TRtfStep::Next;
        }
        ReadHexData(*this, data);  // the data runs to the picture's end
        return TRtfStep::Stop;
    });
    if (kind == 0 || (data.empty() && jpeg.empty())) return;

    TDocObjectImage& image = *picture->Image;
    platform::Size pixels{0, 0};
    bool sized = false;
    switch (kind) {
    case 1:
    case 2:
        image.SetPackedMetafile(data, false, int32_t(data.size()), kind == 2);
        image.MetafilePict = {mapMode, picw, pich};
        break;
    case 3:
        if (!image.SetJpeg(jpeg.empty() ? data : jpeg)) return;
        break;
    default:
        // The bytes must at least be a PNG file that says its size.
        if (!ReadPngSize(data, pixels)) return;
        image.SetPackedPng(data);
        sized = true;
        break;
    }
    picture->Width = goalw;
    picture->Height = goalh;
    picture->ScaleX = scalex;
    picture->ScaleY = scaley;
    if (goalw < 1 || goalh < 1) {
        image.SetPacked(false);
        picture->ScaleX = picture->ScaleY = 100;
        if (image.Bitmap) {
            pixels = {image.Bitmap->Width(), image.Bitmap->Height()};
            sized = true;
        }
        if (sized) {
            picture->Width = Doc.BasePixelsToTwips(pixels.cx);
            picture->Height = Doc.BasePixelsToTwips(pixels.cy);
        } else {
            // Metafile extents are hundredths of a millimetre.
            picture->Width = int32_t(int64_t(picw) * 1440 / 2540);
            picture->Height = int32_t(int64_t(pich) * 1440 / 2540);
        }
    }
    if (Has(rfInObject)) {
        // An object's result picture is the object's own image.
        if (CurObject) {
            CurObject->Image = std::move(picture->Image);
            CurObject->Image->Owner = CurObject;
            if (CurObject->Width < 1 || CurObject->Height < 1) {
                CurObject->Width = picture->Width;
                CurObject->Height = picture->Height;
            }
        }
        return;
    }
    if (Has(rfDeleted)) return;
    if (Has(rfInListPicture)) {
        // A picture bullet: the document owns it, no text shows it.
        if (ListPictures.size() >= 4096) return;
        ListPictures.push_back(picture.get());
        Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
        return;
    }
    InsertObject(std::move(picture), true);
}

void TRtfReader::InsertObject(std::unique_ptr<TDocObject> object, bool picture) {
    if (Doc.Objects.size() >= 1000000) return;
    Doc.Objects.push_back(MakeOwned(object.release()));
    AppendParagraphTag(CurPar().Content, picture ? tkPicture : tkOleObject, int32_t(Doc.Objects.size()));
    CurPar().Text.AppendByte(picture ? scPicture : scOleObject);
}

// An object comes in with its native data and the picture of its result;
// one without a picture has nothing to show and is dropped.
void TRtfReader::OpenObject() {
    TRtfFrame frame;
    frame.Kind = TRtfFrameKind::Object;
    frame.Object = CurObject;                 // an enclosing object, restored at the end
    frame.TocBefore = Has(rfInObject);
    frame.Story = nullptr;
    CurObject = new TDocOLEObject(&Doc);
    CurObject->Width = CurObject->Height = 0;
    Set(rfInObject, true);
    PushState();
    frame.Pushed = true;
    Frames.push_back(std::move(frame));
}

void TRtfReader::ReadObjectData() {
    std::string data;
    ReadHexData(*this, data);
    if (auto* ole = dynamic_cast<TDocOLEObject*>(CurObject)) ole->NativeData = std::move(data);
}

void TRtfReader::CloseObject(TRtfFrame& frame) {
    std::unique_ptr<TDocObject> object(CurObject);
    CurObject = frame.Object;
    Set(rfInObject, frame.TocBefore);
    const TDocObjectImage* image = object->Image.get();
    if (!image || (image->PackedData.empty() && !image->Bitmap) || Has(rfDeleted)) return;
    if (Has(rfInObject)) return;  // an object inside an object: only the outer one is kept
    InsertObject(std::move(object), false);
}
