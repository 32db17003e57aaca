#pragma once
// A document opened into its window, as the program shows it: the managers,
// the engine, the editing workers and the document window installed, an RTF
// file of the test's own loaded into a windowed document, the window shown
// at a fixed size with the keyboard focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/Engine.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Simulate.h"

namespace docwindow_test {

// "Ab ", a 32-pixel square PNG picture 900 by 300 twips, " cd": the picture
// is character 3 of paragraph 0.
inline std::string TextWithAPicture() {
    platform::Bitmap bitmap(32, 32, 24);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) bitmap.SetPixel(x, y, 0x336699);
    std::string hex;
    for (unsigned char ch : EncodePng(bitmap)) {
        hex += "0123456789abcdef"[ch >> 4];
        hex += "0123456789abcdef"[ch & 15];
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Ab "
           "{\\pict\\pngblip\\picwgoal900\\pichgoal300 " + hex + "} cd\\par}";
}

// Three paragraphs; the second is long enough to break into several lines.
inline std::string ThreeParagraphs() {
    std::string body = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 First paragraph.\\par ";
    for (int i = 0; i < 12; ++i) body += "The ferry left the harbour a little after seven. ";
    body += "\\par Last one.\\par}";
    return body;
}

// "Alpha beta gamma. Delta epsilon." then "Second paragraph here.".
inline std::string TwoShortParagraphs() {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
           "Alpha beta gamma. Delta epsilon.\\par Second paragraph here.\\par}";
}

class DocWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CreateManagers();
        InstallDocumentEngine();
        InstallEditing();
        InstallDocWindow();
    }
    void TearDown() override {
        if (doc_) {
            GetDocDispatcher().ForgetDoc(doc_.get());
            doc_.reset();
        }
        platform::ui::PumpEvents();  // the window frees itself from the event loop
        UninstallDocWindow();
        FreeManagers();
    }

    // Loads the RTF into a new windowed document and shows its window.
    TDocForm& Open(const std::string& rtf, int width = 800, int height = 600) {
        const auto path = dir_ / "doc.rtf";
        testing_support::WriteFileBytes(path, rtf);
        doc_ = std::make_unique<TDoc>(false);
        TDocOpeningOptions options;
        options.FileName = path.string();
        EXPECT_TRUE(LoadDocument(*doc_, options));
        GetDocDispatcher().AddDoc(doc_.get());
        TDocForm* form = DocFormOf(*doc_);
        EXPECT_NE(form, nullptr);
        form->SetBounds(0, 0, width, height);
        form->Show();
        // Shown, a window is kept whole on the screen (800 x 600 offscreen);
        // sized again afterwards, as a user may size it, it keeps the size
        // a test asks for.
        form->SetBounds(0, 0, width, height);
        form->SetFocus();
        platform::ui::PumpEvents(20);
        EXPECT_TRUE(form->Focused());
        return *form;
    }

    TDoc& doc() { return *doc_; }
    TDocForm& form() { return *DocFormOf(*doc_); }

    std::string Text(int32_t par) const {
        const TPar* p = doc_->Par(par);
        return p ? std::string(reinterpret_cast<const char*>(p->Text.Data), size_t(std::max(0, p->Text.Size - 1))) : "";
    }
    void Key(uint16_t vk, platform::ui::ShiftState shift = 0) {
        ASSERT_TRUE(platform::ui::SimulateKey(vk, shift));
        platform::ui::PumpEvents();
    }
    void Caret(int32_t par, int32_t offset) { GoTo(*doc_, par, offset, 0, 0); }
    // Puts the caret at (par, offset) and returns the client point at its middle.
    platform::Point PointAt(int32_t par, int32_t offset) {
        Caret(par, offset);
        ComputeCaretXY(doc());
        const platform::Rect r = CaretRect(doc());
        return form().DocToClient(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    testing_support::TempDir dir_;
    std::unique_ptr<TDoc> doc_;
};

}  // namespace docwindow_test
