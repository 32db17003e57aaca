/*
 * Keeps a set of open documents as a text list, one path per line with "*" before the active one,
 * and swaps one such set for another. LoadProject drives it: it reads and checks the new list,
 * asks the open documents, saves the current project, closes everything but the Rarevi Vize and
 * opens the new entries. ProjectEntries and ProjectText are the two directions of the list format
 * and must change together. The one open project and the drive lookup are shared state, reached
 * through function-local statics.
 */
#include "app/documents/DocProject.h"

#include <algorithm>

#include "app/documents/DocDispatcher.h"
#include "app/core/Shell.h"
#include "document/model/Doc.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"
#include "platform/ui/Forms.h"

namespace {

// Limit for reading a project, both when loading it and when comparing the old text before a save.
constexpr size_t kMaxProjectFileBytes = 4 * 1024 * 1024;

std::unique_ptr<TDocProject>& OpenProject() {
    static std::unique_ptr<TDocProject> project;
    return project;
}

TDriveOfPath& DriveOfPath() {
    static TDriveOfPath driveOf = [](const std::string& path) { return platform::DriveOf(path); };
    return driveOf;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The lead byte decides how many continuation bytes must follow. C3 A9 passes, while E9 before a
// plain letter fails, and ProjectEntries then reads the text as code page 1252.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t b = uint8_t(s[i]);
        size_t n = 0;
        if (b < 0x80) n = 0;
        else if (b >= 0xC2 && b <= 0xDF) n = 1;
        else if (b >= 0xE0 && b <= 0xEF) n = 2;
        else if (b >= 0xF0 && b <= 0xF4) n = 3;
        else return false;
        // A sequence cut off by the end of the text is rejected here, before the loop below would
        // read past it.
        if (i + n >= s.size() && n > 0) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

// A mount point to join paths onto: no trailing slash, and "/" as nothing.
std::string DriveStem(std::string drive) {
    while (!drive.empty() && drive.back() == '/') drive.pop_back();
    // "/mnt/usb/" becomes "/mnt/usb" and "/" becomes empty, so that a path starting with a slash
    // can be appended to either.
    return drive;
}

// The path moved from one drive onto another; unchanged when it is not on the first.
std::string OnOtherDrive(const std::string& path, const std::string& from, const std::string& to) {
    const std::string f = DriveStem(from), t = DriveStem(to);
    // The character after the stem must be a slash, or "/mnt/usb2/a.rtf" would count as lying on
    // "/mnt/usb". Moved from "/mnt/usb" to "/mnt/b", "/mnt/usb/a.rtf" becomes "/mnt/b/a.rtf".
    if (path.compare(0, f.size(), f) != 0 || (path.size() > f.size() && path[f.size()] != '/')) return path;
    return t + path.substr(f.size());
}

} // namespace

TDocProject* DocProject() { return OpenProject().get(); }

// Hands the old project to the caller. Ignoring the result destroys it, and pointers taken from
// DocProject() before are then dead.
std::unique_ptr<TDocProject> SetDocProject(std::unique_ptr<TDocProject> project) {
    std::unique_ptr<TDocProject> old = std::move(OpenProject());
    OpenProject() = std::move(project);
    return old;
}

// An empty function brings back the platform's own lookup, so DriveOfPath() can be called without
// a check.
TDriveOfPath SetProjectDriveOf(TDriveOfPath driveOf) {
    TDriveOfPath old = std::move(DriveOfPath());
    DriveOfPath() = driveOf ? std::move(driveOf) : [](const std::string& path) { return platform::DriveOf(path); };
    return old;
}

bool IsProjectText(std::string_view bytes) {
    for (const char ch : bytes) {
        const uint8_t b = uint8_t(ch);
        // Tabs and zero bytes are refused like other control characters, which turns away most
        // binary files. Bytes from 0x80 up pass, as does an empty text.
        if (b < 0x20 && b != 0x0A && b != 0x0D) return false;
    }
    return true;
}

// For a project in "/p/", the text "*a.rtf", line end, "b.rtf" gives "/p/a.rtf" marked active and
// "/p/b.rtf". Files are not checked for existence here.
std::vector<TProjectEntry> ProjectEntries(std::string_view bytes, const std::string& projectFileName) {
    std::string text;
    if (IsUtf8(bytes)) text.assign(bytes);
    else text = platform::Utf16ToUtf8(platform::BytesToUtf16(bytes, 1252));
    const std::string folder = FolderOf(projectFileName);
    std::vector<TProjectEntry> entries;
    size_t start = 0;
    // The limit counts lines, blank ones included.
    for (int line = 0; line < kMaxProjectEntries && start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        if (entry.empty()) continue;
        TProjectEntry e;
        if (entry.front() == '*') {
            e.Active = true;
            entry.erase(0, 1);
        }
        entry = DecodePathVars(entry);
        // A line holding only "*" is empty by now and names no document.
        if (entry.empty()) continue;
        // A path that names no folder from the root lies beside the project.
        if (entry.front() != '/') entry = folder + entry;
        e.Path = entry;
        entries.push_back(std::move(e));
        if (end == text.size()) break;
    }
    return entries;
}

std::string ProjectText(const std::vector<TDoc*>& docs, const TDoc* active) {
    std::string text;
    for (const TDoc* doc : docs) {
        if (!doc || doc->Flag(dfUntitled) || doc->Flag(dfRareviVize) || doc->FileName.empty()) continue;
        if (doc->Flag(dfRestoredSafeCopy) && !platform::FileExists(doc->FileName)) continue;
        // The separator goes between entries only, so the text has no line end after the last one.
        if (!text.empty()) text += "\r\n";
        if (doc == active) text += '*';
        text += EncodePathVars(doc->FileName);
    }
    return text;
}

bool TDocProject::LoadFromFile(const std::string& fileName, std::string& text) {
    for (;;) {
        std::string error;
        if (platform::ReadRegularFile(fileName, text, kMaxProjectFileBytes, &error)) break;
        const std::string message = platform::FileExists(fileName) ? "Error reading file " + Quoted(fileName) + "."
                                                                   : "Cannot open file " + Quoted(fileName) + ".";
        if (ShowMessageBox(message, mkError, mbRetry | mbCancel) != mrRetry) return false;
    }
    // The name is set only after a successful read; SaveToFile later writes back to it.
    FileName = fileName;
    return true;
}

bool TDocProject::SaveToFile(const std::string& fileName) {
    std::string old;
    if (platform::FileExists(fileName)) platform::ReadRegularFile(fileName, old, kMaxProjectFileBytes);
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::string text = ProjectText(dispatcher.Docs, dispatcher.ActiveDoc);
    if (text == old) return true;  // nothing changed: the file keeps its time
    for (;;) {
        // The new list replaces the file whole, or the old one stays.
        if (platform::WriteFileAtomically(fileName, text).Ok) return true;
        const std::string message = "Error writing file " + Quoted(fileName) + ".";
        switch (ShowMessageBox(message, mkError, mbRetry | mbCancel | mbIgnore)) {
        case mrRetry: continue;
        // Ignore counts as success: the file is not written, but LoadProject may go on to close
        // the documents.
        case mrIgnore: return true;
        default: return false;
        }
    }
}

bool TDocDispatcher::LoadProject(const std::string& name) {
    // An entry opened below could itself be a project; this refuses to start a second load inside
    // the first.
    if (Flags & ddfLoadingProject) return false;
    const bool startingUp = (Flags & ddfStartingUp) != 0;
    // During a start a project is taken only while nothing is open, so it never closes documents
    // that the start has just brought back.
    if (startingUp && (DocProject() || !Docs.empty())) return false;
    const std::string fileName = ResolveCommandLinePath(name);
    if (DocProject() && DocProject()->FileName == fileName) return false;

    auto project = std::make_unique<TDocProject>();
    std::string text;
    if (!project->LoadFromFile(fileName, text)) return false;
    if (!IsProjectText(text)) {
        ShowError("Cannot open file " + Quoted(fileName) + ": it is not a document project.");
        return false;
    }

    // Every document may say no first; only then does anything close.
    const std::vector<TDoc*> open = Docs;
    // The questions can change Docs, so the loop uses a copy and checks that each document still
    // exists.
    for (TDoc* doc : open) {
        if (!HasDoc(doc) || doc->Flag(dfRareviVize)) continue;
        if (auto* window = dynamic_cast<platform::ui::Form*>(doc->Form)) {
            if (!window->CloseQuery()) return false;
        } else if (!ConfirmCloseDocument(*doc)) {
            return false;
        }
    }
    if (TDocProject* current = DocProject()) {
        // This has to come before the closing: SaveToFile lists the documents open now, and after
        // the loop below the list would have lost them.
        if (!current->SaveToFile(current->FileName)) return false;
        SetDocProject(nullptr);
        Shell().UpdateMainCaption();
        Shell().RequestUpdateUI();
    }
    // Runs backwards and checks the index again, since closing one document may remove others too.
    for (size_t i = Docs.size(); i-- > 0;) {
        if (i >= Docs.size()) continue;
        TDoc* doc = Docs[i];
        if (!doc->Flag(dfRareviVize)) CloseDocument(doc, true);
    }

    SetDocProject(std::move(project));
    Flags |= ddfLoadingProject;
    std::vector<TProjectEntry> entries = ProjectEntries(text, fileName);
    // A project carried to another drive with its documents opens them there.
    const TDriveOfPath& driveOf = DriveOfPath();
    const std::string projectDrive = driveOf(fileName);
    size_t missing = 0, onProjectDrive = 0;
    for (const TProjectEntry& e : entries) {
        if (!platform::FileExists(e.Path)) ++missing;
        if (platform::FileExists(OnOtherDrive(e.Path, driveOf(e.Path), projectDrive))) ++onProjectDrive;
    }
    // The move is all or nothing. Of three entries with one missing, all move if all three exist
    // on the project's drive; if only two do, every path stays as recorded.
    if (missing > 0 && onProjectDrive == entries.size())
        for (TProjectEntry& e : entries) e.Path = OnOtherDrive(e.Path, driveOf(e.Path), projectDrive);
    std::string active;
    const size_t before = Docs.size();
    for (const TProjectEntry& e : entries) {
        if (!OpenFile(e.Path)) continue;
        // Only an entry that opened can become the active one, and the path is the one after any
        // move.
        if (e.Active) active = e.Path;
    }
    Flags &= uint16_t(~ddfLoadingProject);

    bool result = true;
    if (!startingUp) {
        if (TDoc* doc = active.empty() ? nullptr : FindDocByFileName(active, true)) ActivateDocument(doc);
    } else if (Docs.size() > before) {
        // StartUp activates the document itself once everything is open, so only the name is left
        // for it.
        if (!active.empty()) DocToActivate = active;
    } else {
        // A start that opened none of the entries keeps no project. Outside a start the project
        // stays, even with no document open.
        SetDocProject(nullptr);
        result = false;
    }
    Shell().UpdateMainCaption();
    Shell().RequestUpdateUI();
    return result;
}
