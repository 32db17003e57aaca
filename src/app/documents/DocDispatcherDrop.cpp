// Files dropped on the main window or into a document, and file lists
// pasted from the clipboard.
#include <filesystem>
#include <fstream>

#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/Doc.h"
#include "document/model/FieldInstruction.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/ShellOpen.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"

namespace {

std::string LowerExtension(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The address an Internet shortcut (".url", an INI file) points at; empty
// when it holds none.
std::string ShortcutAddress(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[InternetShortcut]";
            continue;
        }
        if (inSection && line.rfind("URL=", 0) == 0) return line.substr(4);
    }
    return {};
}

// A temporary ".url" file holding only the address, so that inserting it
// brings the address and nothing of the shortcut's other settings.
std::string AddressOnlyShortcut(const std::string& file) {
    const std::string address = ShortcutAddress(file);
    if (address.empty()) return file;
    // A fresh file of the program's private temporary folder (never a
    // guessed name), wiped once the insertion has read it.
    const std::string out = CreateTempFileExclusive(".url");
    if (out.empty()) return file;
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << address;
    o.close();
    if (!o) {
        platform::RemoveFileNoFollow(out);
        return file;
    }
    return out;
}

void TypeParagraphEnd(TDoc& doc) {
    TMemory cr;
    cr.Append("\r", 1);
    uint16_t flags = 0;
    void* args[] = {&cr, &flags};
    ExecuteOperation(doc, okInsertChar, args);
}

void InsertLink(TDoc& doc, const std::string& file) {
    std::string instruction = BuildHyperlinkField(file, "", "");
    std::string display = file;
    void* args[] = {&instruction, &display};
    ExecuteOperation(doc, okMakeHyperlink, args);
}

}  // namespace

void TDocDispatcher::HandleDroppedFiles(const std::vector<std::string>& files, int32_t mode, TDoc* target) {
    if (mode < 0 || mode > 2 || files.empty()) return;
    if (mode != 0 && !target) {
        target = GetCommandManager().TargetDoc();
        if (!target) target = ActiveDoc;
        if (!target) {
            if (!NewDocument(std::string(), Options.General.DefDocTemplates.DefDocFmt, false)) return;
            target = ActiveDoc;
        }
        if (!target) return;
    }
    const int32_t undoBefore = target ? target->UndoIndex : -1;
    int32_t firstFileEnd = -1;  // the undo index after the first file
    int32_t done = 0;
    for (std::string name : files) {
        if (name.empty()) continue;
        if (IsShortcutFile(name)) ResolveShortcut(name, name);
        const std::string ext = LowerExtension(name);
        std::string addressFile;
        if (mode == 1 && ext == ".url") {
            addressFile = AddressOnlyShortcut(name);
            if (addressFile == name) addressFile.clear();
            else name = addressFile;
        }
        // The address file is only there for this insertion.
        struct TRemover {
            const std::string& path;
            ~TRemover() {
                if (!path.empty()) platform::RemoveFileNoFollow(path);
            }
        } remover{addressFile};
        if (mode == 0) {
            if (!CanOpenMore()) break;
            OpenFile(name);
            continue;
        }
        if (mode == 1) {
            const bool picture = PictureTypeOfFile(name) != 255;
            const auto& insert = picture ? InsertPictureFile : InsertFileContent;
            if (!insert) {
                ShowInfo("Cannot insert \"" + name + "\": inserting " + (picture ? "pictures" : "files") +
                         " is not available.");
                continue;
            }
            insert(*target, name);
        } else {
            if (done > 0) TypeParagraphEnd(*target);
            InsertLink(*target, name);
        }
        ++done;
        if (done == 1) firstFileEnd = target->UndoIndex;
    }
    // The files after the first undo together with it.
    if (target && firstFileEnd > undoBefore)
        for (int32_t i = firstFileEnd + 1; i <= target->UndoIndex; ++i)
            if (TOperation* op = OperationAt(*target, i)) op->LinkedToPrevious = 1;
}
