// What other programs get from a copy: plain text under the toolkit's own
// text names beside the rich formats, and under a real X server the
// clipboard and the primary selection as other programs read them.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/MainTestSupport.h"
#include "app/core/CommandIds.h"
#include "document/model/DocSelection.h"
#include "docwindow/DocForm.h"
#include "platform/Application.h"

namespace {

namespace pu = platform::ui;

class DesktopClipboardTest : public main_test::ProgramTest {
protected:
    // Starts the program with one paragraph holding a bold word, and
    // selects "some bold".
    TDoc& StartWithSelection() {
        const std::string path = (dir / "formatted.rtf").string();
        testing_support::WriteFileBytes(
            path, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs24 Here is some {\\b bold} "
                  "text.\\par }");
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        pu::PumpEvents();
        TDoc& doc = *GetDocDispatcher().Docs.at(0);
        Select(doc, 0, 8, 0, 17, 0);
        return doc;
    }
    static std::string Data(const char* format) {
        std::string out;
        EXPECT_TRUE(platform::ClipboardData(format, out)) << format;
        return out;
    }
};

TEST_F(DesktopClipboardTest, CopyOffersPlainTextUnderTheToolkitsNamesBesideTheRichFormats) {
    StartWithSelection();
    GetCommandManager().Execute(cmEditCopy);
    EXPECT_EQ(Data("text/plain"), "some bold");
    EXPECT_EQ(platform::ClipboardText(), "some bold");  // what UTF8_STRING, STRING and TEXT answer
    EXPECT_EQ(Data("text/plain;charset=utf-8"), "some bold");
    const std::string html = Data("text/html");
    EXPECT_NE(html.find("bold"), std::string::npos);
    EXPECT_NE(html.find("<b>"), std::string::npos) << html;
    const std::string rtf = Data("text/rtf");
    EXPECT_NE(rtf.find("\\b"), std::string::npos);
    EXPECT_NE(rtf.find("bold"), std::string::npos);
    EXPECT_EQ(Data("application/rtf"), rtf);
}

// Under a real X server (QT_QPA_PLATFORM=xcb, with xclip installed) another
// program reads the copied text from the clipboard and the selected text
// from the primary selection.
std::string ReadWithXclip(const char* selection) {
    std::string command = std::string("xclip -selection ") + selection + " -o 2>/dev/null";
    std::atomic<bool> done{false};
    std::string out;
    std::thread reader([&] {
        if (FILE* pipe = popen(command.c_str(), "r")) {
            std::array<char, 256> buffer{};
            size_t n = 0;
            while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
            pclose(pipe);
        }
        done = true;
    });
    // The program answers the request from its event loop.
    while (!done) pu::PumpEvents(10);
    reader.join();
    return out;
}

TEST_F(DesktopClipboardTest, OtherProgramsReadTheClipboardAndThePrimarySelection) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!qpa || std::string(qpa) != "xcb" || std::system("command -v xclip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb) and xclip";
    TDoc& doc = StartWithSelection();
    GetCommandManager().Execute(cmEditCopy);
    EXPECT_EQ(ReadWithXclip("clipboard"), "some bold");
    // A later selection is what a middle click pastes; the clipboard keeps the copy.
    Select(doc, 0, 0, 0, 7, 0);
    EXPECT_EQ(ReadWithXclip("primary"), "Here is");
    EXPECT_EQ(ReadWithXclip("clipboard"), "some bold");
}

}  // namespace
