#pragma once
// Safe Copies: the timer's automatic save of a modified document into a
// "~Vel<n>.vad" file, offered for restoring after a crash. They hold the
// document's text, so they live only in the program's private per-user
// temporary folder (0700) with mode 0600, and a file is offered for
// restoring only when it is a regular file (not a link) of the current user.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/FileIdentity.h"

class TDoc;

// TDoc::SaveSafeCopy: writes or rewrites the document's Safe Copy when it
// is due. True when one was written.
bool SaveDocSafeCopy(TDoc& doc);
// Whether the timer would write a Safe Copy of the document now.
bool SafeCopyIsDue(const TDoc& doc);
// After a successful save of the document itself: its Safe Copy is wiped
// and forgotten.
void DiscardDocSafeCopy(TDoc& doc);

// What a Safe Copy save needs of the sound manager; may stay empty.
struct TSafeCopyServices {
    std::function<void(int32_t eventId)> PlayEvent;   // 2065 AutoSave
    std::function<void()> KeepSoundPlaying;           // the next sound does not cut it off
    std::function<void()> UpdateUINow;
};
TSafeCopyServices SetSafeCopyServices(TSafeCopyServices services);

// The owner test of files offered for restoring; the default accepts a
// regular file owned by the current user. Tests install their own.
using TSafeCopyOwnerCheck = std::function<bool(const platform::TFileIdentity& file)>;
TSafeCopyOwnerCheck SetSafeCopyOwnerCheck(TSafeCopyOwnerCheck check);

// Whether a file may be restored as a Safe Copy: a regular file, not a
// link, that passes the owner check.
bool IsRestorableSafeCopy(const std::string& path);
// The Safe Copies ("~Vel*.vad") of the private folder that may be restored,
// sorted by name; the documents open now are left out.
std::vector<std::string> FindRestorableSafeCopies();
