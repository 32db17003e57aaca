/*
 * Loads sound schemes from well-formed and damaged files, and checks the table that maps event
 * names to ids. A case list drives the scheme test: each file is written, opened as a scheme, and
 * one event's wave is parsed and compared by size and first byte. Damage to a single sound costs
 * only that sound, whereas a broken structure makes the whole scheme invalid.
 */
#include "services/Sounds.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "services/SoundEvents.h"
#include "support/TestSupport.h"

using namespace sound_fixtures;
using testing_support::MessageCatcher;
using testing_support::TempDir;

namespace {

// Must equal the table's id for COPY, because the files are written with the name and looked up by
// number.
constexpr int32_t kCopy = 2320;
constexpr int32_t kPaste = 2340;

// For an invalid file the test checks only that the event is absent, so dataSize and firstByte are
// not used.
struct SchemeCase {
    const char* what;
    Bytes file;
    bool valid;
    int32_t event;        // an event to look up
    uint64_t dataSize;    // its wave's data size; 0: it has no sound
    uint8_t firstByte;
};

// Unlike the one-argument version in the fixtures, this sets the length too, so two sounds for the
// same event differ in size as well as in first byte.
Bytes Wave8(size_t n, uint8_t first) {
    Bytes data(n);
    for (size_t i = 0; i < n; ++i) data[i] = uint8_t(first + i);
    return Riff(Cat({Chunk("fmt ", Fmt(1, 8000, 8)), Chunk("data", data)}));
}

// The data inflates to 65536 bytes more than kMaxInflatedWave while the file stays small. The
// limit must therefore be applied to the output as it grows, not to the stored size.
Bytes Bomb() {
    // Zeros inflate a thousandfold; this stream grows past the limit.
    Bytes zeros(kMaxInflatedWave + 65536, 0);
    return Element("SOUND", Cat({Element("EVENT", Str("COPY")), Element("WAVE", Deflate(zeros))}));
}

TEST(SoundScheme, PlaysWhatItHoldsOrIsEmpty) {
    Bytes copyA = Sound("COPY", Wave8(4, 10));
    Bytes copyB = Sound("COPY", Wave8(6, 20));
    Bytes pasteNoWave = Element("SOUND", Element("EVENT", Str("PASTE")));
    Bytes corruptWave = Element("SOUND", Cat({Element("EVENT", Str("COPY")), Element("WAVE", Str("not zlib"))}));
    // Inflates without error, but to four bytes, so the failure comes from the wave header and not
    // from zlib.
    Bytes shortWave = Element("SOUND", Cat({Element("EVENT", Str("COPY")), Element("WAVE", Deflate(Str("RIFF")))}));
    // The inner EVENT is 11 long but claims 14, while the outer SOUND states its true size of 22.
    // The inner element thus runs three bytes past its parent.
    Bytes nestedPast = Element("SOUND", Element("EVENT", Str("COPY"), 3));
    const SchemeCase cases[] = {
        {"two COPY sounds: the last wins", Container(kSoundSchemeSignature, Cat({copyA, copyB})), true, kCopy, 6, 20},
        {"unknown event is skipped", Container(kSoundSchemeSignature, Cat({Sound("NO_SUCH", Wave8(4, 1)), copyA})), true, kCopy, 4, 10},
        {"no WAVE is skipped", Container(kSoundSchemeSignature, Cat({pasteNoWave, copyA})), true, kPaste, 0, 0},
        {"other elements are ignored", Container(kSoundSchemeSignature, Cat({Element("NOTE", Str("x")), copyA})), true, kCopy, 4, 10},
        {"a corrupt wave has no data", Container(kSoundSchemeSignature, corruptWave), true, kCopy, 0, 0},
        {"a wave shorter than its header has no data", Container(kSoundSchemeSignature, shortWave), true, kCopy, 0, 0},
        {"a zlib bomb is dropped", Container(kSoundSchemeSignature, Bomb()), true, kCopy, 0, 0},
        {"a nested list past its element", Container(kSoundSchemeSignature, Cat({copyA, nestedPast})), false, kCopy, 0, 0},
        {"wrong signature", Container(0x01020304u, copyA), false, kCopy, 0, 0},
    };
    TempDir dir;
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = (dir / "s.vsn").string();
        WriteFile(path, c.file);
        MessageCatcher catcher(mrOk);
        TSoundScheme scheme(path);
        EXPECT_EQ(scheme.Valid(), c.valid);
        if (!c.valid) {
            // The nested case has a good COPY sound ahead of the bad element, so this also shows
            // that nothing read before the error is kept.
            EXPECT_FALSE(scheme.HasEvent(c.event));
            continue;
        }
        const std::vector<uint8_t>* data = scheme.GetEventData(c.event);
        // A stream that was not parsed has a data size of 0. Events without data and waves that
        // cannot be parsed therefore share the expected value 0.
        TWaveStream w;
        if (data) w.Parse(data->data(), data->size());
        EXPECT_EQ(w.DataSize(), c.dataSize);
        if (c.dataSize) {
            uint8_t b = 0;
            // No seek is needed: after Parse the position is at the first data byte.
            w.Read(&b, 1);
            EXPECT_EQ(b, c.firstByte);
        }
    }
}

// An empty name means that no scheme is chosen, which is not an error. Lookups then answer -1 or
// null.
TEST(SoundScheme, EmptyNameIsAnEmptyValidScheme) {
    TSoundScheme scheme("");
    EXPECT_TRUE(scheme.Valid());
    EXPECT_EQ(scheme.IndexOfEvent(kCopy), -1);
    EXPECT_EQ(scheme.GetEventData(kCopy), nullptr);
}

TEST(SoundEvents, TableIsSortedAndSearchable) {
    const auto& t = SoundEventTable();
    // Adding or removing an event means changing this number as well.
    ASSERT_EQ(t.size(), 108u);
    // Strictly less, so a duplicate name fails just as a wrong order does.
    for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].Name, t[i].Name);
    for (const TEventName& row : t) EXPECT_EQ(FindSoundEventId(row.Name), row.Id) << row.Name;
    // Letters count up from 12100 and digits from 12200, so Z is 12100 + 25 = 12125. Lookup is
    // case-sensitive and takes whole names: copy and the bare prefix TYPE_KEY_ give -1.
    const std::pair<const char*, int32_t> cases[] = {
        {"TYPE_KEY_A", 12100}, {"TYPE_KEY_Z", 12125}, {"TYPE_KEY_0", 12200}, {"TYPE_KEY_9", 12209},
        {"AUTOSAVE", 2065}, {"copy", -1}, {"", -1}, {"TYPE_KEY_", -1},
    };
    for (auto [name, id] : cases) EXPECT_EQ(FindSoundEventId(name), id) << name;
    EXPECT_EQ(SoundEventGroup(12105), 12000);
    EXPECT_EQ(SoundEventGroup(12450), 12000);
    // 12470 lies in the keystroke range but forms its own group, so the keystroke file does not
    // replace the Caps Lock and Num Lock warning.
    EXPECT_EQ(SoundEventGroup(12470), 12470);
    EXPECT_EQ(SoundEventGroup(13100), 13000);
}

} // namespace
